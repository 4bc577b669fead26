/*
 * Checks how numbers become text, with a sign column and trailing blank, and how a number is read
 * from the start of a text.
 */
#include "ui/number_format.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

TEST(FormatNumber, SignPositionDigitsTrailingBlank) {
  EXPECT_EQ(FormatNumber(0), " 0 ");
  EXPECT_EQ(FormatNumber(123), " 123 ");
  EXPECT_EQ(FormatNumber(-5), "-5 ");
  EXPECT_EQ(FormatNumber(40.5), " 40.5 ");
  // Totals of ten million and more stay whole numbers.
  EXPECT_EQ(FormatNumber(12345678901.0), " 12345678901 ");
  // No sign column or trailing blank here; the value exceeds a signed 32-bit integer.
  EXPECT_EQ(DecimalText(4294967295.0), "4294967295");
}

TEST(NumericValue, NumberAtTheStart) {
  EXPECT_EQ(NumericValue("1"), 1);
  EXPECT_EQ(NumericValue(" 2 "), 2);
  EXPECT_EQ(NumericValue("-1"), -1);
  EXPECT_EQ(NumericValue("+7x"), 7);
  EXPECT_EQ(NumericValue("1.5"), 1.5);
  EXPECT_EQ(NumericValue(".5"), 0.5);
  // Text without a leading number gives 0, so the result alone cannot tell it from "0A".
  EXPECT_EQ(NumericValue("abc"), 0);
  EXPECT_EQ(NumericValue(""), 0);
  EXPECT_EQ(NumericValue("-"), 0);
  EXPECT_EQ(NumericValue("0A"), 0);
  EXPECT_EQ(NumericValue("12"), 12);
}

}  // namespace
}  // namespace dk
