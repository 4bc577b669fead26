// The real binary in tmux on the demo mailbox: a user's detail view is opened, his name is
// edited in place and the database saved; the bytes of users.qdv are checked afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace dk::testing {
namespace {

constexpr std::size_t kUserLength = 512;
constexpr std::size_t kNameOffset = 7;
constexpr std::size_t kNameWidth = 15;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Record(const std::string& file, std::size_t n) {
  return file.substr((n - 1) * kUserLength, kUserLength);
}

// A text field as stored: up to its first NUL.
std::string Field(const std::string& record, std::size_t offset, std::size_t width) {
  const std::string bytes = record.substr(offset, width);
  return bytes.substr(0, bytes.find('\0'));
}

TEST(UserDetailEndToEnd, EditANameAndSave) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  const std::string demo = dir.Host("demo");
  dir.MakeDir("demo");
  ASSERT_TRUE(MakeDemoMailbox(demo));
  const std::string usersPath = demo + "/MAILBOX/users.qdv";
  const std::string before = ReadBytes(usersPath);
  ASSERT_GE(before.size() / kUserLength, 5u);
  // Record 5, three rows below the first user, has a password and a TTY password.
  const std::string target = Record(before, 5);
  const std::string password = Field(target, 72, 40);
  const std::string ttyPassword = Field(target, 287, 9);
  ASSERT_GE(password.size(), 4u);
  ASSERT_GE(ttyPassword.size(), 3u);

  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(demo)) << tmux.lastOutput();
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Enter"});  // item 1, the user database
  ASSERT_TRUE(tmux.WaitFor("User-Eintrag"));
  tmux.SendKeys({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitFor("Rufzeichen:"));
  ASSERT_TRUE(tmux.WaitFor("Name      : " + Field(target, kNameOffset, kNameWidth)));

  // The secrets show as stars only.
  EXPECT_EQ(tmux.Text(10, 15, static_cast<int>(password.size()) + 2),
            std::string(password.size(), '*') + " (");
  EXPECT_EQ(tmux.Text(12, 15, static_cast<int>(ttyPassword.size()) + 1),
            std::string(ttyPassword.size(), '*') + " ");
  for (const std::string& row : tmux.Screen()) {
    EXPECT_EQ(row.find(password), std::string::npos) << row;
    EXPECT_EQ(row.find(ttyPassword), std::string::npos) << row;
  }

  // Down to the name, Return: the editor opens in place (black on red).
  tmux.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Cell(6, 16).bg == 1; }));
  for (int i = 0; i < 14; ++i) tmux.SendKeys({"DC"});
  tmux.SendText("Dietmar");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("X Name      : Dietmar "));

  tmux.SendKeys({"Escape"});  // back to the list
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Text(8, 10, 8) == "Dietmar "; }));
  tmux.SendKeys({"F10"});  // saved and opened anew
  ASSERT_TRUE(tmux.WaitFor(" 4 / "));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);

  const std::string after = ReadBytes(usersPath);
  ASSERT_EQ(after.size(), before.size());
  std::string expected = before;
  expected.replace((5 - 1) * kUserLength + kNameOffset, kNameWidth,
                   std::string("Dietmar") + std::string(kNameWidth - 7, '\0'));
  EXPECT_EQ(after, expected);
  std::ifstream copy(demo + "/MAILBOX/2users.qdv");
  EXPECT_FALSE(copy.good()) << "the working copy is left behind";
}

// Keys in one burst, as a paste or a slow SSH link delivers them, lose nothing: Return, a
// call sign and Return reach the tool in one write. Esc and a cursor key at once after it
// (ESC ESC [ B in one write) leave the editor and move the field cursor down.
TEST(UserDetailEndToEnd, KeysInOneBurstLoseNothing) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  const std::string demo = dir.Host("demo");
  dir.MakeDir("demo");
  ASSERT_TRUE(MakeDemoMailbox(demo));
  const std::string usersPath = demo + "/MAILBOX/users.qdv";
  const std::string before = ReadBytes(usersPath);
  ASSERT_GE(before.size() / kUserLength, 2u);

  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(demo)) << tmux.lastOutput();
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Enter"});  // item 1, the user database
  ASSERT_TRUE(tmux.WaitFor("User-Eintrag"));
  tmux.SendKeys({"Enter"});  // the first user's detail view, the field cursor on the call
  ASSERT_TRUE(tmux.WaitFor("X Rufzeichen:"));

  tmux.SendKeys({"Enter", "Q", "R", "7", "A", "B", "C", "Enter"});
  ASSERT_TRUE(tmux.WaitFor("X Rufzeichen: QR7ABC"));

  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Cell(5, 16).bg == 1; }));  // editor open
  tmux.SendText("\x1b\x1b[B");
  ASSERT_TRUE(tmux.WaitFor("X Name      :"));
  EXPECT_EQ(tmux.Text(5, 1, 20), "  Rufzeichen: QR7ABC");
  EXPECT_NE(tmux.Cell(5, 16).bg, 1);  // the editor is closed

  tmux.SendKeys({"Escape"});  // back to the list
  ASSERT_TRUE(tmux.WaitFor("QR7ABC"));
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitFor(" 1 / "));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);

  const std::string after = ReadBytes(usersPath);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(Field(Record(after, 2), 0, 7), "QR7ABC");
}

}  // namespace
}  // namespace dk::testing
