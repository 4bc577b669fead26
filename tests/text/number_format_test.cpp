/*
 * Checks numbers in both directions: FormatNumber, DecimalText and GroupedDigits write them as
 * text, and NumericValue reads one from the start of a text. The last test joins the two by
 * reading back what FormatNumber wrote.
 */
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace dk {
namespace {

// A number that is not negative has a blank in the place of the minus sign; DecimalText gives its
// digits without the blanks around them.
TEST(FormatNumber, SignPositionDigitsTrailingBlank) {
  EXPECT_EQ(FormatNumber(0), " 0 ");
  EXPECT_EQ(FormatNumber(123), " 123 ");
  EXPECT_EQ(FormatNumber(-5), "-5 ");
  EXPECT_EQ(FormatNumber(40.5), " 40.5 ");
  // Totals of ten million and more stay whole numbers.
  EXPECT_EQ(FormatNumber(12345678901.0), " 12345678901 ");
  EXPECT_EQ(DecimalText(4294967295.0), "4294967295");
}

TEST(GroupedDigits, PointsBetweenGroupsOfThree) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1.000"},
      {15691, "15.691"},
      {123456, "123.456"},
      {1234567, "1.234.567"},
      {18446744073709551615u, "18.446.744.073.709.551.615"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(GroupedDigits(value), text) << value;
}

// Reading skips blanks in front and stops where the number ends, so "+7x" is 7. A text without a
// number gives 0.
TEST(NumericValue, NumberAtTheStart) {
  EXPECT_EQ(NumericValue("1"), 1);
  EXPECT_EQ(NumericValue(" 2 "), 2);
  EXPECT_EQ(NumericValue("-1"), -1);
  EXPECT_EQ(NumericValue("+7x"), 7);
  EXPECT_EQ(NumericValue("1.5"), 1.5);
  EXPECT_EQ(NumericValue(".5"), 0.5);
  EXPECT_EQ(NumericValue("abc"), 0);
  EXPECT_EQ(NumericValue(""), 0);
  EXPECT_EQ(NumericValue("-"), 0);
  EXPECT_EQ(NumericValue("0A"), 0);
  EXPECT_EQ(NumericValue("12"), 12);
}

TEST(NumericValue, TooLargeForADoubleGivesTheLargestOfItsSign) {
  const double largest = std::numeric_limits<double>::max();
  // This is 10 to the power of 399, while a double ends near 1.8 times 10 to the power of 308.
  const std::string digits400 = "1" + std::string(399, '0');
  EXPECT_EQ(NumericValue(digits400), largest);
  EXPECT_EQ(NumericValue("-" + digits400 + ".5"), -largest);
  // Written as the screens and files write numbers, the largest reads back as itself.
  EXPECT_EQ(NumericValue(FormatNumber(largest)), largest);
  EXPECT_EQ(NumericValue(FormatNumber(-largest)), -largest);
  // So small it is no longer a double: 0.
  EXPECT_EQ(NumericValue("0." + std::string(400, '0') + "1"), 0);
}

}  // namespace
}  // namespace dk
