// The real binary in tmux on the demo mailbox: the user database is paged, a record marked,
// erased and saved, and the bytes of users.qdv are checked afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

// Drives the user browser with keys in tmux, then compares users.qdv record by record with its
// bytes from before. MakeDemo builds the mailbox; ReadBytes takes the whole file into a string,
// from which Record and CallOf cut one user. The first test checks that an erase touches just the
// marked record, the second that a save keeps a record another process appended meanwhile. The
// file is read again after the tool has exited, when its save is complete.
extern char** environ;

namespace dk::testing {
namespace {

constexpr std::size_t kUserLength = 512;
// An erase clears bytes 0 to 374 of a record; the other 137 bytes stay as they were.
constexpr std::size_t kErasedLength = 375;

// posix_spawn does not search PATH, so the full path is passed. The result is false when the
// program cannot be started, is ended by a signal or exits with anything but 0.
bool MakeDemo(const std::string& dir) {
  std::string program = std::string(DK_BINARY_DIR) + "/make_demo";
  std::vector<char*> argv = {program.data(), const_cast<char*>(dir.c_str()), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// n counts from 1: record 17 starts at byte 16 * 512 = 8192. The file must reach that far, or
// substr throws.
std::string Record(const std::string& file, std::size_t n) {
  return file.substr((n - 1) * kUserLength, kUserLength);
}

// QN1NEW ends at its NUL after 6 characters. A call of seven fills the field without one; find
// then gives 7 or more, or npos, and the length is held at 7.
std::string CallOf(const std::string& record) {
  return record.substr(0, record.find('\0') < 7 ? record.find('\0') : 7);
}

TEST(UserBrowserEndToEnd, PageMarkDeleteSaveAndLeave) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  const std::string demo = dir.Host("demo");
  ASSERT_TRUE(MakeDemo(demo));
  const std::string usersPath = demo + "/MAILBOX/users.qdv";
  const std::string before = ReadBytes(usersPath);
  ASSERT_EQ(before.size() % kUserLength, 0u);
  const std::size_t records = before.size() / kUserLength;
  ASSERT_GE(records, 31u) << "the demo has too few users to page";
  // Page Down from record 2 puts record 17 on the first window row and under the cursor.
  const std::string target = Record(before, 17);
  ASSERT_FALSE(CallOf(target).empty());
  // If these bytes were NUL already, the test could not tell whether the erase happened.
  ASSERT_NE(target.substr(0, kErasedLength), std::string(kErasedLength, '\0'));

  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(demo)) << tmux.lastOutput();
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Enter"});  // item 1, the user database
  ASSERT_TRUE(tmux.WaitFor("User-Eintrag"));
  const std::string total = " / " + std::to_string(records) + " ";
  ASSERT_TRUE(tmux.WaitFor(" 1" + total));

  tmux.SendKeys({"NPage"});
  // The counter runs one behind the record number: it starts at 1 on record 2, so 16 is record 17.
  ASSERT_TRUE(tmux.WaitFor(" 16" + total));
  EXPECT_EQ(tmux.Text(5, 1, static_cast<int>(CallOf(target).size())), CallOf(target));

  tmux.SendKeys({"IC"});  // marks record 17, the cursor moves on to 18
  ASSERT_TRUE(tmux.WaitFor("Markiert: 1 ( 256 Bytes)"));
  ASSERT_TRUE(tmux.WaitFor(" 17" + total));

  tmux.SendKeys({"DC"});  // erases the marked record, not the current one
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Text(5, 1, 9) == std::string(9, ' '); }));

  tmux.SendKeys({"F10"});  // saved and opened anew: no marks, the cursor where it was
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Row(21).find("Markiert") == std::string::npos; }));
  ASSERT_TRUE(tmux.WaitFor(" 17" + total));

  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);

  const std::string after = ReadBytes(usersPath);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t n = 1; n <= records; ++n) {
    if (n == 17) continue;
    EXPECT_EQ(Record(after, n), Record(before, n)) << "record " << n;
  }
  EXPECT_EQ(Record(after, 17).substr(0, kErasedLength), std::string(kErasedLength, '\0'));
  EXPECT_EQ(Record(after, 17).substr(kErasedLength), target.substr(kErasedLength));
  std::ifstream copy(demo + "/MAILBOX/2users.qdv");
  EXPECT_FALSE(copy.good()) << "the working copy is left behind";
}

// The mailbox appends a user, from another process, while the browser shows the database;
// the sysop erases a user and saves: both are on disk.
TEST(UserBrowserEndToEnd, AUserTheMailboxAppendsWhileTheBrowserIsOpenSurvivesTheSave) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  const std::string demo = dir.Host("demo");
  ASSERT_TRUE(MakeDemo(demo));
  const std::string usersPath = demo + "/MAILBOX/users.qdv";
  const std::string before = ReadBytes(usersPath);
  const std::size_t records = before.size() / kUserLength;
  std::string newUser(kUserLength, '\0');
  // Call and name replace as many NULs as they are long, so the record stays 512 bytes; byte 6
  // remains NUL and ends the call.
  newUser.replace(0, 6, "QN1NEW");
  newUser.replace(7, 4, "Neu!");

  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(demo)) << tmux.lastOutput();
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor(" 1 / " + std::to_string(records) + " "));
  tmux.SendKeys({"DC"});  // erases record 2, under the cursor
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Text(5, 1, 9) == std::string(9, ' '); }));

  const pid_t mailbox = ::fork();
  ASSERT_GE(mailbox, 0);
  // The child must leave by _exit: returning would run the destructors of dir and tmux here as
  // well, while the parent still uses both.
  if (mailbox == 0) {
    const int fd = ::open(usersPath.c_str(), O_WRONLY | O_APPEND);
    const bool ok = fd >= 0 && ::write(fd, newUser.data(), newUser.size()) ==
                                   static_cast<ssize_t>(newUser.size());
    ::_exit(ok && ::close(fd) == 0 ? 0 : 1);
  }
  int status = 0;
  // The append has to be complete before F10, or the save might not meet it.
  ASSERT_EQ(::waitpid(mailbox, &status, 0), mailbox);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  tmux.SendKeys({"F10"});
  // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
  // and the next word starts with two of them, b and e.
  ASSERT_TRUE(tmux.WaitFor("; Mailbox-\xC3\x84nderungen \xC3\xBC" "bernommen"));
  ASSERT_TRUE(tmux.WaitFor(" / " + std::to_string(records + 1) + " "));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);

  const std::string after = ReadBytes(usersPath);
  ASSERT_EQ(after.size(), before.size() + kUserLength);
  EXPECT_EQ(Record(after, 2).substr(0, kErasedLength), std::string(kErasedLength, '\0'));
  EXPECT_EQ(Record(after, 2).substr(kErasedLength), Record(before, 2).substr(kErasedLength));
  for (std::size_t n = 3; n <= records; ++n) {
    EXPECT_EQ(Record(after, n), Record(before, n)) << "record " << n;
  }
  EXPECT_EQ(Record(after, records + 1), newUser);
  std::ifstream copy(demo + "/MAILBOX/2users.qdv");
  EXPECT_FALSE(copy.good()) << "the working copy is left behind";
}

}  // namespace
}  // namespace dk::testing
