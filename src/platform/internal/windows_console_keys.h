// The rules by which the Windows console turns key events and screen cells into the tool's
// DOS keys and console cells. They touch no system call, so both builds test them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/keys.h"
#include "platform/screen.h"

namespace dk::windows_console {

// The parts of a KEY_EVENT_RECORD the keys depend on (the names and values of wincon.h).
struct KeyEvent {
  bool keyDown = true;
  std::uint16_t repeatCount = 1;
  std::uint16_t virtualKey = 0;
  char16_t unicodeChar = 0;
  std::uint32_t controlKeyState = 0;
};

inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
inline constexpr std::uint16_t kVirtualKeyAlt = 0x12;  // VK_MENU

// The keys one event stands for: none (a key released, a modifier, F11, Alt+letter, a
// character code page 437 lacks), or the key once per repeat. The cursor block, Ins and
// Del, F1 to F10 come as extended keys; with Shift, Ctrl or Alt held they are ignored, as
// their DOS codes would differ. Characters count with AltGr (Ctrl+Alt) but not with Alt
// alone; a character typed as Alt+digits on the keypad arrives when Alt is let go.
std::vector<Key> KeysFor(const KeyEvent& event);

// A cell as the console shows it: the Unicode glyph of its code page 437 byte and the
// attribute word, whose colour bits follow the DOS palette (foreground low, background high).
struct ConsoleCell {
  char16_t ch = u' ';
  std::uint16_t attributes = 0x07;
  bool operator==(const ConsoleCell&) const = default;
};
ConsoleCell ConsoleCellFor(const Cell& cell);

// The columns (from 0) of a row from the first to the last cell that differs between what is
// shown and what should be; none when the row is unchanged.
struct Span {
  int first = 0;
  int last = 0;
};
std::optional<Span> ChangedSpan(const ConsoleCell* shown, const ConsoleCell* wanted, int count);

}  // namespace dk::windows_console
