#include "tools/folded_compare.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace dk {
namespace {

TEST(FoldedCompare, LettersAToZOnlyAreFolded) {
  EXPECT_EQ(CompareFolded("abc", "ABC"), 0);
  EXPECT_LT(CompareFolded("z", "["), 0);        // "z" is "Z" (90), before "[" (91)
  EXPECT_GT(CompareFolded("_", "a"), 0);        // "_" (95) follows "A" (65), not "a" (97)
  EXPECT_LT(CompareFolded("\x81", "\x9A"), 0);  // ü and Ü stay different bytes
  EXPECT_LT(CompareFolded("ab", "abc"), 0);
  EXPECT_LT(CompareFolded(std::string_view("a\0", 2), "a\x01"), 0);
  EXPECT_GT(CompareFolded("\xE1", "z"), 0);  // bytes compare without sign
}

// A smaller key must always mean an earlier text, or the sorts would put texts wrongly.
TEST(FoldedCompare, KeysAgreeWithTheComparison) {
  std::mt19937 random(7);
  const std::string bytes = std::string("aAzZ\0\x01\xFF ", 8);
  for (int i = 0; i < 20000; ++i) {
    std::string a(random() % 11, ' ');
    std::string b(random() % 11, ' ');
    for (char& c : a) c = bytes[random() % bytes.size()];
    for (char& c : b) c = bytes[random() % bytes.size()];
    const std::uint64_t ka = FoldedKey(a);
    const std::uint64_t kb = FoldedKey(b);
    const int order = CompareFolded(a, b);
    if (ka < kb) {
      ASSERT_LT(order, 0) << a << " / " << b;
    } else if (ka > kb) {
      ASSERT_GT(order, 0) << a << " / " << b;
    }
  }
}

}  // namespace
}  // namespace dk
