/*
 * Checks how DOS colours turn into curses colour numbers and attributes, depending on how many
 * colours the terminal has.
 */
#include "platform/posix/terminal_colors.h"

#include <gtest/gtest.h>

#include "platform/screen.h"

namespace dk {
namespace {

// curses numbers: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
TEST(TerminalColorsTest, DosPaletteOrderBecomesCursesOrder) {
  // DOS keeps blue in bit 0 and red in bit 2, curses the other way round, so 1 becomes 4 and 4
  // becomes 1. The brightness bit stays: 9 becomes 12.
  const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int dos = 0; dos < 16; ++dos)
    EXPECT_EQ(CursesColor(static_cast<std::uint8_t>(dos)), expected[dos]) << dos;
}

// Light red is 9 where there are 16 colours or more; with 8 it becomes 1 and the third member is
// set instead. Without colours both numbers are -1.
TEST(TerminalColorsTest, BrightForegroundIsBrightOrBold) {
  struct Case {
    std::uint8_t fg, bg;
    int terminalColors;
    TerminalColors expected;
  } cases[] = {
      {kRed, kGreen, 8, {1, 2, false, false}},  // the menu highlight
      {kCyan, kBlack, 8, {6, 0, false, false}},
      {kGrey, kBlue, 256, {7, 4, false, false}},
      {kLightRed, kBlue, 256, {9, 4, false, false}},
      {kLightRed, kBlue, 16, {9, 4, false, false}},
      {kLightRed, kBlue, 8, {1, 4, true, false}},
      {kWhite, kBlack, 8, {7, 0, true, false}},
      {kDarkGrey, kBlack, 8, {0, 0, true, false}},
      {kGrey, kLightBlue, 256, {7, 4, false, false}},  // bright backgrounds blink on DOS
      {kGrey, kBlue, 0, {-1, -1, false, true}},
      {kWhite, kBlack, 0, {-1, -1, true, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColorsFor(c.fg, c.bg, c.terminalColors), c.expected)
        << int(c.fg) << " on " << int(c.bg) << " with " << c.terminalColors;
}

}  // namespace
}  // namespace dk
