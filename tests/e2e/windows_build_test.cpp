// The Windows binary (depotkeeper.exe) under Wine in tmux on the demo mailbox: the main
// screen as on a terminal, the user database paged, a record marked, erased and saved
// through the Windows file code, and the console given back with exit status 0.
//
// It runs when DK_WINDOWS_BUILD names the Windows build directory (scripts/test sets it
// after building there); the Wine prefix of that directory is used, so Wine starts quickly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace dk::testing {
namespace {

constexpr std::size_t kUserLength = 512;
constexpr std::size_t kErasedLength = 375;
// Wine's first start in a fresh prefix takes a while.
constexpr int kFirstScreenMs = 90000;
// tmux colour numbers (curses order).
constexpr int kTermRed = 1, kTermGreen = 2, kTermBlue = 4, kTermWhite = 7;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Record(const std::string& file, std::size_t n) {
  return file.substr((n - 1) * kUserLength, kUserLength);
}

std::string CallOf(const std::string& record) {
  return record.substr(0, record.find('\0') < 7 ? record.find('\0') : 7);
}

class WindowsBuildUnderWine : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("DK_WINDOWS_BUILD");
    if (build == nullptr || *build == '\0')
      GTEST_SKIP() << "DK_WINDOWS_BUILD does not name the Windows build (scripts/test sets it)";
    wine_ = FindProgram("wine");
    if (!TmuxSession::Available() || wine_.empty()) GTEST_SKIP() << "needs tmux and wine";
    build_ = build;
  }

  // Starts a program of the Windows build under Wine in tmux.
  bool StartUnderWine(TmuxSession& tmux, const std::string& dir,
                      const std::vector<std::string>& argv,
                      const std::vector<std::string>& env = {}) {
    std::vector<std::string> program = {wine_};
    program.insert(program.end(), argv.begin(), argv.end());
    tmux.SetProgram(program);
    std::vector<std::string> all = {"WINEPREFIX=" + build_ + "/wineprefix", "WINEDEBUG=-all"};
    all.insert(all.end(), env.begin(), env.end());
    return tmux.Start(dir, all);
  }

  std::string Dump(TmuxSession& tmux) {
    std::string text;
    for (const std::string& row : tmux.Screen()) text += row + "\n";
    return text;
  }

  std::string wine_;
  std::string build_;
};

// The tests of the Windows console need a console, which Wine gives only in a terminal.
TEST_F(WindowsBuildUnderWine, ConsoleTestsPassInATerminal) {
  TempDir dir;
  TmuxSession tmux;
  ASSERT_TRUE(StartUnderWine(tmux, dir.path(),
                             {build_ + "/dk_tests.exe", "--gtest_filter=WindowsConsoleTest.*"},
                             {"DK_NEED_CONSOLE=1"}))
      << tmux.lastOutput();
  EXPECT_EQ(tmux.WaitForExit(kFirstScreenMs), 0) << Dump(tmux);
}

TEST_F(WindowsBuildUnderWine, MainScreenUserBrowserSaveAndExit) {
  const std::string exe = build_ + "/depotkeeper.exe";
  ASSERT_TRUE(std::filesystem::exists(exe)) << exe;

  TempDir dir;
  dir.MakeDir("demo");
  const std::string demo = dir.Host("demo");
  ASSERT_TRUE(MakeDemoMailbox(demo));
  const std::string usersPath = demo + "/MAILBOX/users.qdv";
  const std::string before = ReadBytes(usersPath);
  ASSERT_EQ(before.size() % kUserLength, 0u);
  const std::size_t records = before.size() / kUserLength;
  ASSERT_GE(records, 31u) << "the demo has too few users to page";
  const std::string target = Record(before, 17);
  ASSERT_FALSE(CallOf(target).empty());

  TmuxSession tmux;
  ASSERT_TRUE(StartUnderWine(tmux, demo, {exe})) << tmux.lastOutput();
  ASSERT_TRUE(tmux.WaitFor("Exit", kFirstScreenMs));

  // The main screen as on a terminal: title, key values, the menu with its colours.
  EXPECT_EQ(tmux.Row(1).substr(0, 32), "Zelkor-Mailbox DepotKeeper V1.1e");
  EXPECT_NE(tmux.Row(10).find("Mailbox   : QA0BOX.#NRW.DEU.EU"), std::string::npos);
  EXPECT_EQ(tmux.Text(6, 49, 21), "USERS.QDV - Userdaten");
  EXPECT_EQ(tmux.Text(7, 2, 2), "≤≥");
  // Wine writes the grey of the console's default attribute as the terminal's default colour.
  const PaneCell title = tmux.Cell(1, 1);
  EXPECT_TRUE(title.fg == kTermWhite || title.fg == -1) << title.fg;
  EXPECT_EQ(title.bg, kTermBlue);
  EXPECT_EQ(tmux.Cell(5, 48).fg, kTermRed);  // the menu frame
  const PaneCell highlighted = tmux.Cell(6, 49);
  EXPECT_EQ(highlighted.fg, kTermRed);
  EXPECT_EQ(highlighted.bg, kTermGreen);

  tmux.SendKeys({"Enter"});  // item 1, the user database
  ASSERT_TRUE(tmux.WaitFor("User-Eintrag"));
  const std::string total = " / " + std::to_string(records) + " ";
  ASSERT_TRUE(tmux.WaitFor(" 1" + total));
  tmux.SendKeys({"Down"});
  ASSERT_TRUE(tmux.WaitFor(" 2" + total));
  tmux.SendKeys({"Up", "NPage"});
  ASSERT_TRUE(tmux.WaitFor(" 16" + total));
  EXPECT_EQ(tmux.Text(5, 1, static_cast<int>(CallOf(target).size())), CallOf(target));

  tmux.SendKeys({"IC"});  // marks record 17, the cursor moves on to 18
  ASSERT_TRUE(tmux.WaitFor(" 17" + total));
  tmux.SendKeys({"DC"});  // erases the marked record
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Text(5, 1, 9) == std::string(9, ' '); }));
  tmux.SendKeys({"F10"});  // saved (replacing users.qdv) and opened anew
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Row(21).find("Markiert") == std::string::npos; }));

  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  // The window's own buffer shows again (Wine's holds nothing the shell wrote before).
  for (const std::string& row : tmux.Screen())
    EXPECT_EQ(row.find("DepotKeeper"), std::string::npos) << row;

  const std::string after = ReadBytes(usersPath);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t n = 1; n <= records; ++n) {
    if (n == 17) continue;
    EXPECT_EQ(Record(after, n), Record(before, n)) << "record " << n;
  }
  EXPECT_EQ(Record(after, 17).substr(0, kErasedLength), std::string(kErasedLength, '\0'));
  EXPECT_FALSE(std::filesystem::exists(demo + "/MAILBOX/2users.qdv"))
      << "the working copy is left behind";
}

}  // namespace
}  // namespace dk::testing
