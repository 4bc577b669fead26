#include "platform/working_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "boards/save_database.h"
#include "browser/load_database.h"
#include "platform/exit_cleanup.h"
#include "platform/posix/terminal_signals.h"
#include "support/board_steps.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk {
namespace {

using testing::ChangeFound;
using testing::TempDir;
using testing::TestApp;

// The directory swapped for a link after the file was registered: the deletion on the way
// out happens where the file was, and nothing of the same name elsewhere goes.
TEST(WorkingFiles, AreDeletedInTheDirectoryTheyWereRegisteredIn) {
  TempDir dir;
  dir.Write("MB/temp/dpkr2.tmp", "rows");
  dir.Write("elsewhere/dpkr2.tmp", "not the tool's");
  RegisterWorkingFile("MB\\temp\\dpkr2.tmp");
  std::filesystem::rename(dir.Host("MB/temp"), dir.Host("MB/temp.old"));
  std::filesystem::create_symlink(dir.Host("elsewhere"), dir.Host("MB/temp"));
  DeleteWorkingFiles();
  EXPECT_FALSE(dir.Exists("MB/temp.old/dpkr2.tmp"));
  EXPECT_EQ(dir.Read("elsewhere/dpkr2.tmp"), "not the tool's");
}

TEST(WorkingFiles, DeletesWhatIsRegistered) {
  TempDir dir;
  dir.Write("MB/2users.qdv", "copy");
  dir.Write("MB/temp/dpkr2.tmp", "rows");
  dir.Write("MB/temp/dpkr4.tmp", "links");
  RegisterWorkingFile("MB\\2users.qdv");
  RegisterWorkingFile("MB\\temp\\dpkr2.tmp");
  RegisterWorkingFile("MB\\temp\\dpkr2.tmp");
  RegisterWorkingFile("MB\\temp\\dpkr4.tmp");
  UnregisterWorkingFile("MB\\temp\\dpkr4.tmp");
  DeleteWorkingFiles();
  EXPECT_FALSE(dir.Exists("MB/2users.qdv"));
  EXPECT_FALSE(dir.Exists("MB/temp/dpkr2.tmp"));
  EXPECT_TRUE(dir.Exists("MB/temp/dpkr4.tmp"));

  // Deleted files are forgotten: a file of the same name made later stays.
  dir.Write("MB/2users.qdv", "new");
  DeleteWorkingFiles();
  EXPECT_TRUE(dir.Exists("MB/2users.qdv"));
}

TEST(WorkingFiles, PathIsFixedWhenRegistered) {
  TempDir dir;
  dir.Write("MB/2bids2.qdv", "copy");
  dir.MakeDir("elsewhere/MB");
  dir.Write("elsewhere/MB/2bids2.qdv", "other");
  RegisterWorkingFile("MB\\2bids2.qdv");
  std::filesystem::current_path(dir.Host("elsewhere"));
  DeleteWorkingFiles();
  std::filesystem::current_path(dir.path());
  EXPECT_FALSE(dir.Exists("MB/2bids2.qdv"));
  EXPECT_TRUE(dir.Exists("elsewhere/MB/2bids2.qdv"));
}

TEST(WorkingFiles, TheExitCleanupsDeleteThem) {
  TempDir dir;
  dir.Write("a.tmp", "a");
  RegisterWorkingFile("a.tmp");
  RunExitCleanups();
  EXPECT_FALSE(dir.Exists("a.tmp"));
  // And again after the cleanups ran once.
  dir.Write("b.tmp", "b");
  RegisterWorkingFile("b.tmp");
  RunExitCleanups();
  EXPECT_FALSE(dir.Exists("b.tmp"));
}

// A child that holds a working file and is busy (never reads a key) when `signal` comes;
// SIGSEGV it raises itself. Gives the child's wait status.
int BusyChildGets(int signal) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    terminal_signals::Install();
    RegisterWorkingFile("w.tmp");
    if (signal == SIGSEGV) ::raise(SIGSEGV);
    const char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  if (::read(ready[0], &byte, 1) == 1) ::kill(pid, signal);
  ::close(ready[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// A stop signal that the program does not come to act on within its grace time, and a
// crash: the program ends at once, and its working files go with it.
TEST(WorkingFiles, DeletedWhenTheToolMustEndAtOnce) {
  TempDir dir;
  dir.Write("w.tmp", "rows");
  int status = BusyChildGets(SIGTERM);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_FALSE(dir.Exists("w.tmp"));

  dir.Write("w.tmp", "rows");
  status = BusyChildGets(SIGSEGV);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_FALSE(dir.Exists("w.tmp"));
}

// The browser's working copy from the opening on, until the browser is closed; a copy whose
// save failed holds the sysop's changes and is kept.
TEST(WorkingFiles, TheBrowserRegistersItsWorkingCopy) {
  TempDir dir;
  TestApp t;
  t.app.config.mailboxPath = "MB\\";
  t.app.mainMenuChoice = MainItem::kUsers;
  dir.Write("MB/users.qdv", std::string(1024, 'u'));
  BrowserSession state = SessionOf(t.app);
  ASSERT_TRUE(LoadDatabase(t.app.console, t.app.config, t.app.board, ChosenDatabase(t.app),
                           t.app.footerNotice, state.db));
  state.ResetMarks(state.db.recordCount);
  // The note beside the copy is a working file like it: the tool's user's alone.
  struct stat st {};
  ASSERT_EQ(::stat(dir.Host("MB/2users.dkn").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  DeleteWorkingFiles();
  EXPECT_FALSE(dir.Exists("MB/2users.qdv"));
  EXPECT_FALSE(dir.Exists("MB/2users.dkn"));

  ASSERT_TRUE(LoadDatabase(t.app.console, t.app.config, t.app.board, ChosenDatabase(t.app),
                           t.app.footerNotice, state.db));
  CloseBrowser(state.config, state.board(), state.footerNotice, state);
  dir.Write("MB/2users.qdv", "made by someone else");
  DeleteWorkingFiles();
  EXPECT_TRUE(dir.Exists("MB/2users.qdv"));

  // A directory in the file's place makes the save fail.
  ASSERT_TRUE(LoadDatabase(t.app.console, t.app.config, t.app.board, ChosenDatabase(t.app),
                           t.app.footerNotice, state.db));
  std::filesystem::remove(dir.Host("MB/users.qdv"));
  dir.Write("MB/users.qdv/keep", "k");
  EXPECT_FALSE(SaveDatabase(state.console, state.config, state));
  DeleteWorkingFiles();
  EXPECT_TRUE(dir.Exists("MB/2users.qdv"));
  EXPECT_TRUE(dir.Exists("MB/2users.dkn"));  // kept with its copy
}

TEST(WorkingFiles, TheBrowserRegistersTheBoardWorkLists) {
  TempDir dir;
  TestApp t;
  t.app.config.mailboxPath = "MB\\";
  t.app.mainMenuChoice = MainItem::kTriggers;
  t.app.board.Enter("U_DB0ABC");
  ChangeFound(t.app.board, [](LevelFound& found) { found.linkListOpen = true; });
  dir.Write("MB/temp/dpkr2.tmp", std::string(128, 'r'));
  dir.Write("MB/temp/dpkr4.tmp", std::string(32, 'l'));
  BrowserSession state = SessionOf(t.app);
  ASSERT_TRUE(LoadDatabase(t.app.console, t.app.config, t.app.board, ChosenDatabase(t.app),
                           t.app.footerNotice, state.db));
  DeleteWorkingFiles();
  EXPECT_FALSE(dir.Exists("MB/temp/dpkr2.tmp"));
  EXPECT_FALSE(dir.Exists("MB/temp/dpkr4.tmp"));
}

}  // namespace
}  // namespace dk
