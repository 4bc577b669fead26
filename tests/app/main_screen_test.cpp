#include "app/main_screen.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk {
namespace {

using testing::TempDir;
using testing::TestApp;

TEST(MainScreen, FrameTitleAndMenu) {
  TempDir dir;
  TestApp t;
  t.console.Press(kEsc);
  // Draw once and stop at the menu's wait, so the screen can be read.
  t.app.init.systemFilesMissing = true;
  t.app.config.editorCommand = "EDIT";
  t.app.config.hostOs = 1;
  MainScreen(t.app);
  EXPECT_EQ(t.app.mainMenuChoice, std::nullopt);
  EXPECT_EQ(t.Row(1).substr(0, 32), "Zelkor-Mailbox DepotKeeper V1.1e");
  EXPECT_EQ(t.Row(4), std::string(80, '\xC4'));
  EXPECT_EQ(t.Row(20), std::string(80, '\xC4'));
  EXPECT_EQ(t.Row(6).substr(0, 16), "    designed for");
  EXPECT_EQ(t.Row(7).substr(0, 23), " \xF3\xF2 Zelkor Mailbox 1.40");
  EXPECT_EQ(t.At(6, 5).fg, kRed);
  EXPECT_EQ(t.Row(10).substr(0, 40), "Systemdateien der Mailbox nicht gefunden");
  EXPECT_EQ(t.Row(11).substr(0, 16), "Editor    : EDIT");
  EXPECT_EQ(t.Row(12).substr(0, 18), "DOS       : MS-DOS");
  EXPECT_EQ(t.Row(13).substr(0, 15), "Autosave  : AUS");
  EXPECT_EQ(t.At(10, 1).fg, kBrown);
  EXPECT_EQ(t.At(2, 1), (Cell{' ', kGrey, kBlue}));
  EXPECT_EQ(t.At(25, 80), (Cell{' ', kGrey, kBlue}));
}

TEST(MainScreen, MenuBoxWhileWaiting) {
  TempDir dir;
  TestApp t;
  EXPECT_THROW(MainScreen(t.app), ScriptUsedUp);
  // 24 characters wide: columns 48 to 73, rows 5 to 19.
  EXPECT_EQ(t.At(5, 48).ch, 0xDA);
  EXPECT_EQ(t.At(5, 73).ch, 0xBF);
  EXPECT_EQ(t.At(19, 73).ch, 0xD9);
  EXPECT_EQ(t.console.screen().Text(6, 49, 24), "USERS.QDV - Userdaten   ");
  EXPECT_EQ(t.At(6, 49).bg, kGreen);  // item 1 highlighted at the first showing
  EXPECT_EQ(t.console.screen().Text(14, 49, 19), "Datei zusammenf\x81gen");
  EXPECT_EQ(t.console.screen().Text(18, 49, 4), "Exit");
}

TEST(MainScreen, HostOsZeroPutsAutosaveOnTheOsRow) {
  TempDir dir;
  TestApp t;
  t.app.init.systemFilesMissing = true;
  t.app.config.hostOs = 0;
  t.app.config.autosave = 1;
  t.console.Press(kEsc);
  MainScreen(t.app);
  EXPECT_EQ(t.Row(12).substr(0, 27), "DOS       : Autosave  : EIN");
  EXPECT_EQ(t.Row(13).substr(0, 20), std::string(20, ' '));
}

// Started as root on another user's mailbox, the tool works as him and says so below the
// notices; otherwise the row stays empty.
TEST(MainScreen, IdentityTakenShowsOnRow24) {
  TempDir dir;
  for (const std::string identity : {"mbox", ""}) {
    TestApp t;
    t.app.identity = identity;
    t.console.Press(kEsc);
    MainScreen(t.app);
    const std::string line =
        identity.empty() ? "" : "L\x84uft als mbox, Eigent\x81mer des Mailbox-Verzeichnisses";
    EXPECT_EQ(t.Row(24), line + std::string(80 - line.size(), ' '));
    EXPECT_EQ(t.At(24, 1),
              (Cell{static_cast<std::uint8_t>(line.empty() ? ' ' : 'L'), kGrey, kBlue}));
  }
}

TEST(MainLoop, EscAndItem13End) {
  TempDir dir;
  {
    TestApp t;
    t.console.Press(kEsc);
    RunProgram(t.app);
    EXPECT_EQ(t.console.KeysLeft(), 0u);
    EXPECT_EQ(t.At(1, 1), (Cell{' ', kGrey, kBlack}));  // cleared grey on black
  }
  {
    TestApp t;
    t.console.PressScan(kScanUp);  // wraps to item 13
    t.console.Press(kEnter);
    RunProgram(t.app);
    EXPECT_EQ(t.app.mainMenuChoice, MainItem::kExit);
    EXPECT_EQ(t.console.KeysLeft(), 0u);
  }
}

// Going through the main menu thousands of times must not deepen the stack: each item
// returns what comes next instead of calling it.
TEST(MainLoop, StackDepthStaysTheSame) {
  TempDir dir;
  struct DepthConsole : VirtualConsole {
    Key WaitKey() override {
      char here;
      depths.push_back(reinterpret_cast<std::uintptr_t>(&here));
      return VirtualConsole::WaitKey();
    }
    std::vector<std::uintptr_t> depths;
  };
  DepthConsole console;
  testing::FixedClock clock;
  testing::RecordingRunner runner;
  App app(console, clock, runner);
  // Items 1 to 8 in turn; in an empty directory each comes straight back to the main screen.
  int highlight = 1;
  for (int i = 0; i < 3000; ++i) {
    int target = i % 8 + 1;
    for (int k = 0; k < (target - highlight + 13) % 13; ++k) console.PressScan(kScanDown);
    highlight = target;
    console.Press(kEnter);
  }
  console.Press(kEsc);
  RunProgram(app);
  ASSERT_GT(console.depths.size(), 3000u);
  EXPECT_EQ(console.depths.front(), console.depths.back());
}

}  // namespace
}  // namespace dk
