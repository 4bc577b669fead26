// The real binary in a real terminal (tmux): the main screen, the main menu, leaving the
// tool, signals, window sizes and the cost of waiting.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace dk::testing {
namespace {

// Runs the tool in a tmux session, sends it keys, signals or window sizes and checks the cells,
// terminal modes and exit status that follow. The MainMenuEndToEnd tests share a fixture that
// starts the tool on an empty mailbox directory, and they run once per terminal type; the
// MainScreenEndToEnd tests build the demo mailbox themselves. Keys take effect asynchronously, so
// a wait for the new state comes between sending them and reading the screen.
constexpr const char* kTitle = "Zelkor-Mailbox DepotKeeper V1.1e";
// Menu box: frame at column 48 from row 5, the 13 items on rows 6 to 18, 24 wide.
constexpr int kMenuRow = 5;
// Also the zero-based index of the first cell inside the frame: cells[row - 1][48] is screen
// column 49, for which Text and Cell, counting from 1, need kMenuCol + 1.
constexpr int kMenuCol = 48;
constexpr int kItemCount = 13;
constexpr int kMenuWidth = 24;
// tmux colour numbers (curses order).
constexpr int kTermRed = 1, kTermGreen = 2, kTermCyan = 6, kTermBlue = 4, kTermWhite = 7;
constexpr int kTermBlack = 0;

class MainMenuEndToEnd : public ::testing::TestWithParam<const char*> {
 protected:
  // A skip or a failed ASSERT here keeps the test body from running, so the bodies may use tmux_
  // without checking that it holds a session.
  void SetUp() override {
    if (!TmuxSession::Available())
      GTEST_SKIP() << "tmux is not installed; the end-to-end tests need it (apt-get install tmux)";
    dir_.Write("DPKR.CFG", "QDVPATH MAILBOX\\\r\nEDITOR  vi\r\nDOS     2 \r\nSAVE    0 \r\n");
    dir_.MakeDir("MAILBOX");
    tmux_.emplace(GetParam());
    ASSERT_TRUE(tmux_->Start(dir_.path())) << tmux_->lastOutput();
    ASSERT_TRUE(tmux_->WaitFor("Exit")) << Dump();
  }

  std::string Dump() {
    std::string text;
    for (const std::string& row : tmux_->Screen()) text += row + "\n";
    return text;
  }

  // Row (1-based) of the highlighted menu item, 0 when none is highlighted.
  int HighlightedRow() {
    // One snapshot serves the whole search, so screens of different moments are not mixed. Item n
    // is on row n + 5: item 3 is found at cells[7][48] and gives 8.
    auto cells = tmux_->Cells();
    for (int row = kMenuRow + 1; row <= kMenuRow + kItemCount; ++row) {
      if (row > static_cast<int>(cells.size()) ||
          kMenuCol >= static_cast<int>(cells[row - 1].size()))
        break;
      const PaneCell& c = cells[row - 1][kMenuCol];
      if (c.fg == kTermRed && c.bg == kTermGreen) return row;
    }
    return 0;
  }

  bool WaitForHighlight(int row) {
    return tmux_->WaitUntil([&] { return HighlightedRow() == row; });
  }

  // The terminal is as it was before the tool: normal screen with the shell's line on it,
  // cursor on, keypad off.
  void ExpectTerminalRestored() {
    EXPECT_EQ(tmux_->Row(1).substr(0, 9), "DK-BEFORE") << Dump();
    EXPECT_EQ(Dump().find(kTitle), std::string::npos) << Dump();
    EXPECT_EQ(tmux_->Format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux_->Format("#{cursor_flag}"), "1");
    EXPECT_EQ(tmux_->Format("#{keypad_cursor_flag}"), "0");
    EXPECT_EQ(tmux_->Format("#{keypad_flag}"), "0");
  }

  // Declared before tmux_ and so destroyed after it: the session goes before the directory its
  // program runs in.
  TempDir dir_;
  // Optional, since the session is made in SetUp after the check for tmux, and the signal tests
  // replace it with emplace, which destroys the old session first.
  std::optional<TmuxSession> tmux_;
};

TEST_P(MainMenuEndToEnd, ShowsTitleAndMenuWithTheirColours) {
  EXPECT_EQ(tmux_->Format("#{alternate_on}"), "1");
  EXPECT_EQ(tmux_->Row(1).substr(0, std::string(kTitle).size()), kTitle);
  auto cells = tmux_->Cells();
  // Asserted, not expected, because the loops below index cells up to [24][79].
  ASSERT_EQ(cells.size(), 25u) << Dump();
  for (const auto& row : cells) ASSERT_EQ(row.size(), 80u) << Dump();
  for (int col = 0; col < 80; ++col) {
    EXPECT_EQ(cells[0][col].fg, kTermWhite) << "title row, column " << col + 1;
    EXPECT_EQ(cells[0][col].bg, kTermBlue) << "title row, column " << col + 1;
  }
  // The frame, red on black.
  const int top = kMenuRow - 1, bottom = kMenuRow + kItemCount, left = kMenuCol - 1,
            right = kMenuCol + kMenuWidth;
  // Zero-based, top is 4, bottom 18, left 47 and right 72: rows 5 and 19 and columns 48 and 73 on
  // the screen, with the 24 menu columns between.
  EXPECT_EQ(cells[top][left].text, "┌");
  EXPECT_EQ(cells[top][left + 1].text, "─");
  EXPECT_EQ(cells[top][right].text, "┐");
  EXPECT_EQ(cells[bottom][left].text, "└");
  EXPECT_EQ(cells[bottom][right].text, "┘");
  for (int row = top + 1; row < bottom; ++row) {
    EXPECT_EQ(cells[row][left].text, "│") << row + 1;
    EXPECT_EQ(cells[row][right].text, "│") << row + 1;
    EXPECT_EQ(cells[row][left].fg, kTermRed) << row + 1;
    EXPECT_EQ(cells[row][left].bg, kTermBlack) << row + 1;
  }
  // Item 1 highlighted red on green, the others cyan on black.
  EXPECT_EQ(tmux_->Text(6, kMenuCol + 1, 21), "USERS.QDV - Userdaten");
  EXPECT_EQ(cells[5][kMenuCol].fg, kTermRed);
  EXPECT_EQ(cells[5][kMenuCol].bg, kTermGreen);
  EXPECT_EQ(cells[5][kMenuCol + kMenuWidth - 1].bg, kTermGreen);
  EXPECT_EQ(cells[6][kMenuCol].fg, kTermCyan);
  EXPECT_EQ(cells[6][kMenuCol].bg, kTermBlack);
  // No cell shows the terminal's own default colours.
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      EXPECT_NE(cells[row][col].bg, -1) << "row " << row + 1 << ", column " << col + 1;
      EXPECT_NE(cells[row][col].fg, -1) << "row " << row + 1 << ", column " << col + 1;
    }
}

TEST_P(MainMenuEndToEnd, ArrowsMoveTheHighlightAndEscLeaves) {
  EXPECT_EQ(HighlightedRow(), 6);
  tmux_->SendKeys({"Down", "Down"});
  EXPECT_TRUE(WaitForHighlight(8)) << Dump();
  tmux_->SendKeys({"Up"});
  EXPECT_TRUE(WaitForHighlight(7)) << Dump();
  tmux_->SendKeys({"Escape"});
  EXPECT_EQ(tmux_->WaitForExit(), 0) << Dump();
  ExpectTerminalRestored();
}

TEST_P(MainMenuEndToEnd, ItemThirteenLeaves) {
  tmux_->SendKeys({"Up"});  // wraps round to the last item
  ASSERT_TRUE(WaitForHighlight(18)) << Dump();
  EXPECT_EQ(tmux_->Text(18, kMenuCol + 1, 4), "Exit");
  tmux_->SendKeys({"Enter"});
  EXPECT_EQ(tmux_->WaitForExit(), 0) << Dump();
  ExpectTerminalRestored();
}

// Compares the process's counters at two moments a second apart with no key sent between: a tool
// that blocks on its input uses no CPU tick.
TEST_P(MainMenuEndToEnd, WaitingCostsNoCpu) {
  const int pid = tmux_->ProgramPid();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForHighlight(6));
  ProcessUsage before = UsageOf(pid);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ProcessUsage after = UsageOf(pid);
  EXPECT_EQ(after.cpuTicks, before.cpuTicks);
  // A loop that polls with a timeout would wake up many times a second.
  EXPECT_LE(after.contextSwitches - before.contextSwitches, 2);
}

TEST_P(MainMenuEndToEnd, StopSignalsRestoreTheTerminal) {
  // The expected status is 128 plus the signal number: 129 for SIGHUP, 143 for SIGTERM and 130 for
  // SIGINT.
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    // SIGHUP goes to the session SetUp started; the later signals need a new one, as the tool
    // before has ended. The directory and its DPKR.CFG are reused.
    if (sig != SIGHUP) {
      tmux_.emplace(GetParam());
      ASSERT_TRUE(tmux_->Start(dir_.path()));
      ASSERT_TRUE(tmux_->WaitFor("Exit"));
    }
    tmux_->Kill(sig);
    EXPECT_EQ(tmux_->WaitForExit(), 128 + sig) << Dump();
    ExpectTerminalRestored();
  }
}

// The signals are sent from outside, so no real fault is needed; the status is 139 for SIGSEGV and
// 134 for SIGABRT.
TEST_P(MainMenuEndToEnd, CrashRestoresTheTerminal) {
  for (int sig : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(sig);
    if (sig != SIGSEGV) {
      tmux_.emplace(GetParam());
      ASSERT_TRUE(tmux_->Start(dir_.path()));
      ASSERT_TRUE(tmux_->WaitFor("Exit"));
    }
    tmux_->Kill(sig);
    EXPECT_EQ(tmux_->WaitForExit(), 128 + sig) << Dump();
    ExpectTerminalRestored();
  }
}

TEST_P(MainMenuEndToEnd, SmallWindowShowsANoticeAndComesBackWhole) {
  tmux_->Resize(60, 20);
  ASSERT_TRUE(tmux_->WaitFor("Fenster zu klein")) << Dump();
  EXPECT_EQ(tmux_->Row(1).substr(0, std::string(kTitle).size()), kTitle);
  // One row less than the session starts with, yet enough for the menu, whose bottom frame is on
  // row 19.
  tmux_->Resize(80, 24);
  ASSERT_TRUE(tmux_->WaitUntil([&] {
    return Dump().find("Fenster zu klein") == std::string::npos;
  })) << Dump();
  EXPECT_EQ(tmux_->Text(18, kMenuCol + 1, 4), "Exit");
  EXPECT_EQ(tmux_->Text(19, kMenuCol, 3), "└──");
  // Still fully usable at 80 x 24.
  tmux_->SendKeys({"Up"});
  EXPECT_TRUE(WaitForHighlight(18)) << Dump();
  tmux_->SendKeys({"Enter"});
  EXPECT_EQ(tmux_->WaitForExit(), 0) << Dump();
}

TEST(MainScreenEndToEnd, ShowsTheDemoMailboxsSettings) {
  if (!TmuxSession::Available())
    GTEST_SKIP() << "tmux is not installed; the end-to-end tests need it";
  TempDir dir;
  ASSERT_TRUE(MakeDemoMailbox(dir.path()));
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(dir.path()));
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  EXPECT_TRUE(tmux.WaitFor("Mailbox   : "));
  EXPECT_FALSE(tmux.WaitFor("Systemdateien der Mailbox nicht gefunden", 0));
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST(MainScreenEndToEnd, EditorGetsTheTerminalAndGivesItBack) {
  if (!TmuxSession::Available())
    GTEST_SKIP() << "tmux is not installed; the end-to-end tests need it";
  TempDir dir;
  ASSERT_TRUE(MakeDemoMailbox(dir.path()));
  // cat as the editor writes the init file onto the normal screen and ends at once.
  dir.Write("DPKR.CFG", "QDVPATH MAILBOX\\\r\nEDITOR  cat\r\nDOS     1 \r\nSAVE    0 \r\n");
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(dir.path()));
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  // Six steps from item 1 on row 6 to item 7 on row 12.
  tmux.SendKeys({"Down", "Down", "Down", "Down", "Down", "Down"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Cell(12, kMenuCol + 1).bg == kTermGreen; }));
  tmux.SendKeys({"Enter"});
  // Back on the main screen, item 7 still highlighted.
  ASSERT_TRUE(tmux.WaitUntil([&] {
    return tmux.Cell(12, kMenuCol + 1).bg == kTermGreen && tmux.Row(1).find(kTitle) == 0;
  }));
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
  EXPECT_EQ(tmux.Format("#{keypad_cursor_flag}"), "1");
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  // Leaving the alternate screen brings the normal one back, with cat's output still on it.
  EXPECT_TRUE(tmux.WaitFor("BOXADDRESS", 0)) << "the init file, written by cat";
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so tmux-256color
// becomes tmux_256color.
std::string TermName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Terminals, MainMenuEndToEnd, ::testing::Values("screen", "tmux-256color"),
                         TermName);

}  // namespace
}  // namespace dk::testing
