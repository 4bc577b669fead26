// The real binary in tmux on the demo mailbox: a mail of a user board erased, saved and the
// board left again; a forward-trigger file opened from the list of trigger files.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace dk::testing {
namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The file of that name in a directory, found without regard to case as the tool finds it.
std::string FileNoCase(const std::string& dir, std::string name) {
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (upper(e.path().filename().string()) == upper(name)) return e.path().string();
  return "";
}

std::string TrimmedRow(TmuxSession& tmux, int row) {
  std::string text = tmux.Row(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(BoardBrowserEndToEnd, EraseAMailSaveAndStepOut) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  const std::string demo = dir.Host("demo");
  dir.MakeDir("demo");
  ASSERT_TRUE(MakeDemoMailbox(demo));

  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(demo)) << tmux.lastOutput();
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Down", "Down", "Down", "Enter"});  // item 4, the user mail
  ASSERT_TRUE(tmux.WaitFor(" Anzahl "));
  tmux.SendKeys({"Enter"});  // into the board on the first row
  ASSERT_TRUE(tmux.WaitFor(" Titel "));
  const std::string root = TrimmedRow(tmux, 2);
  ASSERT_EQ(root.rfind("MAILBOX\\USER\\", 0), 0u) << root;
  const std::string boardDir = demo + "/MAILBOX/User/" + root.substr(13);
  const std::string listName = FileNoCase(boardDir, "LIST.QDV");
  ASSERT_FALSE(listName.empty()) << boardDir;
  const std::string before = ReadBytes(listName);
  ASSERT_GE(before.size(), 128u);
  const bool wasErased = before[14] == 'E';

  tmux.SendKeys({"DC"});  // Delete on the first mail: erases it, or restores an erased one
  ASSERT_TRUE(tmux.WaitUntil([&] {
    const bool erasedNow = tmux.Text(5, 1, 5).find('E') != std::string::npos;
    return erasedNow != wasErased;
  })) << tmux.Row(5);
  EXPECT_EQ(ReadBytes(listName), before);  // only the working list has changed so far
  tmux.SendKeys({"F10"});
  std::string expected = before;
  expected[14] = wasErased ? '>' : 'E';
  ASSERT_TRUE(tmux.WaitUntil([&] { return ReadBytes(listName) == expected; }));

  tmux.SendKeys({"Escape"});  // out of the board
  ASSERT_TRUE(tmux.WaitFor(" Anzahl "));
  EXPECT_EQ(TrimmedRow(tmux, 2), "MAILBOX\\USER");
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);

  // The saved mail file's header line follows its list line: recipient, " < ", sender.
  auto field = [&](int offset, int width) {
    std::string text = expected.substr(offset, width);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  const std::string mail = ReadBytes(boardDir + "/" + expected.substr(0, 7));
  EXPECT_EQ(mail.rfind(field(15, 7) + " < " + field(8, 6) + " ~", 0), 0u) << mail.substr(0, 80);
  EXPECT_FALSE(std::filesystem::exists(demo + "/MAILBOX/temp/dpkr2.tmp"));
}

TEST(BoardBrowserEndToEnd, TriggerFileShowsItsMails) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  const std::string demo = dir.Host("demo");
  dir.MakeDir("demo");
  ASSERT_TRUE(MakeDemoMailbox(demo));

  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(demo)) << tmux.lastOutput();
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Down", "Down", "Down", "Down", "Down", "Enter"});  // item 6
  ASSERT_TRUE(tmux.WaitFor("FWD-Trigger-Eintrag"));
  ASSERT_TRUE(tmux.WaitFor("Usermails"));
  // The entry rows name their files under the "Datei" heading; go to the upper-case user one.
  int row = 5;
  while (row <= 19 && tmux.Text(row, 66, 2) != "U_") ++row;
  ASSERT_LE(row, 19) << tmux.Screen()[4];
  const std::string name = tmux.Text(row, 66, 8);
  for (int i = 5; i < row; ++i) tmux.SendKeys({"Down"});
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor(" An "));
  EXPECT_EQ(TrimmedRow(tmux, 2), "MAILBOX\\FWD\\" + name);

  // One row per line of the file: every line names a mail that is in its board's list.
  const std::string trigger = ReadBytes(FileNoCase(demo + "/MAILBOX/fwd", name + ".QDV"));
  std::size_t lines = 0;
  for (std::size_t p = trigger.find("\r\n"); p != std::string::npos;
       p = trigger.find("\r\n", p + 2))
    ++lines;
  ASSERT_GT(lines, 0u);
  ASSERT_TRUE(tmux.WaitFor("/ " + std::to_string(lines) + " "));
  // The first row is the first line's mail: its board under "An", its number from the list.
  const std::string board = trigger.substr(0, trigger.find('/'));
  EXPECT_EQ(tmux.Text(5, 13, static_cast<int>(board.size())), board);
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(tmux.Text(5, 1, 1)[0]))) << tmux.Row(5);

  tmux.SendKeys({"Escape"});  // back to the trigger files
  ASSERT_TRUE(tmux.WaitFor(" Anzahl "));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

}  // namespace
}  // namespace dk::testing
