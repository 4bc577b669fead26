// Keys as DOS delivers them: a plain key is one character, an extended key is character 0
// followed by its scan code.
#pragma once

#include <cstdint>

namespace dk {

enum ScanCode : std::uint8_t {
  kScanF1 = 59,
  kScanF2 = 60,
  kScanF3 = 61,
  kScanF4 = 62,
  kScanF5 = 63,
  kScanF6 = 64,
  kScanF7 = 65,
  kScanF8 = 66,
  kScanF9 = 67,
  kScanF10 = 68,
  kScanHome = 71,
  kScanUp = 72,
  kScanPageUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPageDown = 81,
  kScanInsert = 82,
  kScanDelete = 83,
};

inline constexpr char kBackspace = 8;
inline constexpr char kEnter = 13;
inline constexpr char kEsc = 27;

class Key {
 public:
  Key() = default;  // no key
  static Key Char(char c) { return Key(true, static_cast<std::uint8_t>(c), 0); }
  static Key Extended(std::uint8_t scan) { return Key(true, 0, scan); }

  bool empty() const { return !present_; }
  bool extended() const { return present_ && ch_ == 0; }
  // Scan code of an extended key, 0 otherwise.
  std::uint8_t scan() const { return extended() ? scan_ : 0; }
  // The character of a plain key, 0 for an extended key or none.
  char ch() const { return static_cast<char>(ch_); }
  bool Is(char c) const { return present_ && ch_ != 0 && ch_ == static_cast<std::uint8_t>(c); }
  bool IsScan(std::uint8_t s) const { return extended() && scan_ == s; }
  bool operator==(const Key&) const = default;

 private:
  Key(bool present, std::uint8_t ch, std::uint8_t scan) : present_(present), ch_(ch), scan_(scan) {}
  bool present_ = false;
  std::uint8_t ch_ = 0;
  std::uint8_t scan_ = 0;
};

}  // namespace dk
