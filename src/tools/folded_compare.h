// The order both sorts use: byte strings compared byte by byte after the letters a to z
// are turned into A to Z; every other byte, umlauts included, compares by its value.
#pragma once

#include <cstdint>
#include <string_view>

namespace dk {

inline unsigned char FoldedByte(char c) {
  unsigned char b = static_cast<unsigned char>(c);
  return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 'a' + 'A') : b;
}

// Below 0, 0 or above 0 as a is before, equal to or after b. A text that is the beginning
// of a longer one comes first.
int CompareFolded(std::string_view a, std::string_view b);

// The first eight folded bytes as one number, the first byte highest, missing bytes as 0.
// A smaller key always means an earlier text, so most comparisons of a sort end at the
// keys; equal keys say nothing and the texts are compared.
std::uint64_t FoldedKey(std::string_view text);

}  // namespace dk
