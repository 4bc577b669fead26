#include "app/about_screen.h"

#include <gtest/gtest.h>

#include "app/main_screen.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk {
namespace {

using testing::TempDir;
using testing::TestApp;

bool Blank(const std::string& row) {
  return row == std::string(80, ' ');
}

TEST(AboutScreen, Layout) {
  TempDir dir;
  TestApp t;
  EXPECT_THROW(AboutScreen(t.app), ScriptUsedUp);  // stopped in its wait
  EXPECT_EQ(t.Row(4), std::string(80, '\xC4'));
  EXPECT_EQ(t.Row(20), std::string(80, '\xC4'));
  EXPECT_EQ(t.console.screen().Text(2, 30, 26), "Informationen zum Programm");
  EXPECT_EQ(t.At(2, 30), (Cell{'I', kGrey, kBlue}));
  EXPECT_NE(t.At(5, 63).ch, ' ');
  EXPECT_EQ(t.console.screen().Text(5, 1, 62), std::string(62, ' '));
  for (int row : {6, 7, 8, 9, 12, 13, 14}) {
    EXPECT_NE(t.At(row, 1).ch, ' ') << "row " << row;
    EXPECT_EQ(t.At(row, 1).bg, kBlack) << "row " << row;
  }
  for (int row : {10, 11, 15, 16, 17, 18}) EXPECT_TRUE(Blank(t.Row(row))) << "row " << row;
  EXPECT_EQ(t.Row(19).substr(0, 8), "<Taste> ");
  EXPECT_EQ(t.Row(12).find("kostenlos") != std::string::npos, true);
  EXPECT_EQ(t.Row(13).find("Haftung") != std::string::npos, true);
}

// The key that ends the screen is taken, as on the terminal: the main menu shown next
// waits for a key of its own.
TEST(AboutScreen, TheEndingKeyIsTaken) {
  TempDir dir;
  TestApp t;
  t.console.Press(kEnter);
  t.console.PressScan(kScanDown);
  t.console.Press(kEnter);
  AboutScreen(t.app);
  EXPECT_EQ(t.console.KeysLeft(), 2u);
  EXPECT_EQ(t.console.waits(), 1);
  t.app.mainMenuChoice = MainItem::kAuthor;
  MainScreen(t.app);  // Down and Enter: the menu goes past "Autor" to "Exit"
  EXPECT_EQ(t.app.mainMenuChoice, MainItem::kExit);
  EXPECT_EQ(t.console.KeysLeft(), 0u);
}

TEST(AboutScreen, EscOnTheAboutScreenLeadsBackToTheMainMenu) {
  TempDir dir;
  TestApp t;
  t.console.PressScan(kScanUp);
  t.console.PressScan(kScanUp);
  t.console.Press(kEnter);  // item 12
  t.console.Press(kEsc);    // ends the about screen only
  t.console.Press(kEnter);  // "Autor" is highlighted again: the about screen once more
  t.console.Press(' ');     // ends it
  t.console.Press(kEsc);    // ends the program
  RunProgram(t.app);
  EXPECT_EQ(t.app.mainMenuChoice, std::nullopt);
  EXPECT_EQ(t.console.KeysLeft(), 0u);
}

}  // namespace
}  // namespace dk
