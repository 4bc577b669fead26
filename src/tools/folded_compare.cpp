/*
 * Orders texts with a to z folded, in full or by a number packed from their first eight bytes.
 */
#include "tools/folded_compare.h"

#include <algorithm>

namespace dk {

int CompareFolded(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    unsigned char x = FoldedByte(a[i]);
    unsigned char y = FoldedByte(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::uint64_t FoldedKey(std::string_view text) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    // Shifts past the text's end too: "ab" gives 0x4142000000000000, below the key of "abc".
    key <<= 8;
    if (i < text.size()) key |= FoldedByte(text[i]);
  }
  return key;
}

}  // namespace dk
