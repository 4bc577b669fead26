#include "ui/popup_menu.h"

#include <gtest/gtest.h>

#include "platform/virtual_console.h"

namespace dk {
namespace {

class PopupMenuTest : public ::testing::Test {
 protected:
  VirtualConsole con;
  const Screen& screen() const { return con.screen(); }
};

TEST_F(PopupMenuTest, DrawsFrameAndHighlightAndReturnsChoice) {
  con.PressScan(kScanDown);
  con.Press(kEnter);
  int s = 0;
  PopupMenu(con, 10, 3, "One|Three|Five5", s);
  EXPECT_EQ(s, 2);
  // After closing, the box area (W + 2 = 7 columns, N + 2 = 5 rows) is blank grey on black.
  for (int row = 3; row <= 7; ++row)
    for (int col = 10; col <= 16; ++col) {
      EXPECT_EQ(screen().At(row, col), (Cell{' ', kGrey, kBlack})) << row << "," << col;
    }
  EXPECT_EQ(screen().fg(), kGrey);
  EXPECT_EQ(screen().bg(), kBlack);
}

TEST_F(PopupMenuTest, FrameAndColoursWhileOpen) {
  // Capture the screen while the menu waits: the script ends in a wait that throws.
  int s = 2;
  EXPECT_THROW(PopupMenu(con, 10, 3, "One|Three|Five5", s), ScriptUsedUp);
  EXPECT_EQ(screen().Text(3, 10, 7), "\xDA\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(screen().Text(4, 10, 7), "\xB3One  \xB3");
  EXPECT_EQ(screen().Text(7, 10, 7), "\xC0\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(screen().At(3, 10).fg, kRed);
  EXPECT_EQ(screen().At(4, 11), (Cell{'O', kCyan, kBlack}));
  // The highlight bar covers the full inner width.
  for (int col = 11; col <= 15; ++col) {
    EXPECT_EQ(screen().At(5, col).fg, kRed);
    EXPECT_EQ(screen().At(5, col).bg, kGreen);
  }
}

TEST_F(PopupMenuTest, WrapsBothWays) {
  con.PressScan(kScanUp);  // from item 1 to item 3
  con.Press(kEnter);
  int s = 0;
  PopupMenu(con, 1, 1, "a|b|c", s);
  EXPECT_EQ(s, 3);

  con.PressScan(kScanDown);  // from item 3 to item 1
  con.Press(kEnter);
  PopupMenu(con, 1, 1, "a|b|c", s);
  EXPECT_EQ(s, 1);
}

TEST_F(PopupMenuTest, EscGivesZeroEvenAfterMoving) {
  con.PressScan(kScanDown);
  con.Press(kEsc);
  int s = 1;
  PopupMenu(con, 1, 1, "a|b|c", s);
  EXPECT_EQ(s, 0);
}

TEST_F(PopupMenuTest, InitialSelectionOutOfRange) {
  con.PressPending(kEnter);
  int s = 7;
  PopupMenu(con, 1, 1, "a|b|c", s);
  EXPECT_EQ(s, 1);
  con.PressPending(kEnter);
  s = -4;
  PopupMenu(con, 1, 1, "a|b|c", s);
  EXPECT_EQ(s, 3);
}

TEST_F(PopupMenuTest, PendingEnterConfirmsAfterOneDrawing) {
  con.PressPending(kEnter);
  int s = 2;
  PopupMenu(con, 1, 1, "a|b|c", s);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(con.waits(), 0);
}

TEST_F(PopupMenuTest, TwentyFourItemsAcceptedTwentyFiveRefused) {
  std::string items;
  for (int i = 1; i <= 24; ++i) items += "i" + std::to_string(i) + "|";
  con.PressPending(kEnter);
  int s = 24;
  PopupMenu(con, 1, 1, items, s);
  EXPECT_EQ(s, 24);

  con.screen().SetColor(kGrey, kBlue);
  con.screen().Clear();
  s = 1;
  PopupMenu(con, 1, 1, items + "i25", s);
  EXPECT_EQ(s, -1);
  EXPECT_EQ(screen().At(1, 1), (Cell{' ', kGrey, kBlue}));  // nothing drawn or blanked
}

TEST_F(PopupMenuTest, EmptyPieceIsAnItemTrailingBarIsNot) {
  con.PressScan(kScanUp);
  con.Press(kEnter);
  int s = 1;
  PopupMenu(con, 1, 1, "a||b|", s);
  EXPECT_EQ(s, 3);  // three items: a, empty, b
}

}  // namespace
}  // namespace dk
