/*
 * Checks the text screen of 25 rows and 80 columns, counted from 1: writing wraps at the right
 * edge and scrolls at the bottom.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace dk {
namespace {

TEST(Screen, WritesInColourAndWrapsPastColumn80) {
  Screen s;
  s.SetColor(kLightGreen, kBlue);
  // Columns 78 to 80 take "abc", and "de" goes on in row 4.
  s.SetCursor(3, 78);
  s.Write("abcde");
  EXPECT_EQ(s.Text(3, 78, 3), "abc");
  EXPECT_EQ(s.Text(4, 1, 2), "de");
  EXPECT_EQ(s.At(4, 1), (Cell{'d', kLightGreen, kBlue}));
}

TEST(Screen, LineEndMovesToColumnOneOfTheNextRow) {
  Screen s;
  s.SetCursor(5, 10);
  s.WriteLine("x");
  EXPECT_EQ(s.row(), 6);
  EXPECT_EQ(s.col(), 1);
  // A full row of 80 characters and a line end give one new row, not two.
  s.WriteLine(std::string(80, 'y'));
  EXPECT_EQ(s.row(), 7);
}

TEST(Screen, WritingPastRow25Scrolls) {
  Screen s;
  s.SetCursor(1, 1);
  s.Write("top");
  s.SetCursor(25, 1);
  // The line end on row 25 moves everything up one row, so "last" lands on row 24, "top" drops out
  // and the cursor stays on row 25.
  s.WriteLine("last");
  EXPECT_EQ(s.Text(24, 1, 4), "last");
  EXPECT_EQ(s.Text(1, 1, 3), "   ");
  EXPECT_EQ(s.row(), 25);
}

TEST(Screen, ClearUsesTheCurrentColour) {
  Screen s;
  s.SetColor(kGrey, kBlue);
  s.Clear();
  EXPECT_EQ(s.At(25, 80), (Cell{' ', kGrey, kBlue}));
}

}  // namespace
}  // namespace dk
