/*
 * Checks how 7plus parts are recognised in a text: the start and stop marks, the numbers and name
 * in a start line, and the file name made from them.
 */
#include "mailops/seven_plus.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

TEST(SevenPlus, StartLineWords) {
  SevenPlusPart p = ParseSevenPlusStart(" go_7+. 010 of 012 TEST.ZIP 0001234 (7PLUS)");
  EXPECT_EQ(p.part, 10);
  EXPECT_EQ(p.parts, 12);
  EXPECT_EQ(p.baseName, "TEST");
  // Two blanks in a row hold an empty word, so the numbers move along.
  p = ParseSevenPlusStart(" go_7+.  001 of 003 X.ZIP");
  // The empty word is taken as the part number and "of" as the count, both 0; the name then runs
  // from "003" to the dot, blank included.
  EXPECT_EQ(p.part, 0);
  EXPECT_EQ(p.parts, 0);
  EXPECT_EQ(p.baseName, "003 X");
  // Leading digits count and the rest of the word is ignored.
  p = ParseSevenPlusStart(" go_7+. 2x of 0");
  EXPECT_EQ(p.part, 2);
  EXPECT_EQ(p.parts, 0);
  EXPECT_EQ(p.baseName, "");
  p = ParseSevenPlusStart(" go_7+. 007 of 009 NOEXT");
  EXPECT_EQ(p.baseName, "NOEXT");
}

TEST(SevenPlus, FileNames) {
  EXPECT_EQ(SevenPlusFileName({1, 3, ""}, "TEST"), "TEST.p01");
  // The part number is two hex digits in capitals, so 10 is 0A; a count of 1 or 0 gives .7pl
  // instead.
  EXPECT_EQ(SevenPlusFileName({10, 12, ""}, "TEST"), "TEST.p0A");
  EXPECT_EQ(SevenPlusFileName({255, 255, ""}, "TEST"), "TEST.pFF");
  EXPECT_EQ(SevenPlusFileName({1, 1, ""}, "TEST"), "TEST.7pl");
  EXPECT_EQ(SevenPlusFileName({0, 0, ""}, "TEST"), "TEST.7pl");
}

TEST(SevenPlus, StartAndStopLines) {
  EXPECT_TRUE(IsSevenPlusStart(" go_7+. 001"));
  // The leading blank belongs to the mark.
  EXPECT_FALSE(IsSevenPlusStart("go_7+. 001"));
  EXPECT_TRUE(IsSevenPlusStop(" stop_7+. (X)"));
  EXPECT_FALSE(IsSevenPlusStop(" stop_7"));
}

}  // namespace
}  // namespace dk
