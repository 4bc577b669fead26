#include "platform/working_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "boards/save_database.h"
#include "platform/exit_cleanup.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk {
namespace {

using testing::TempDir;
using testing::TestApp;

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

// The browser's working copy from the opening on, until the browser is closed; a copy whose
// save failed holds the sysop's changes and is kept.
TEST(WorkingFiles, TheBrowserRegistersItsWorkingCopy) {
  TempDir dir;
  TestApp t;
  t.app.config.mailboxPath = "MB\\";
  t.app.mainMenuChoice = kUsers;
  dir.Write("MB/users.qdv", std::string(1024, 'u'));
  BrowserState state(t.app);
  ASSERT_TRUE(OpenDatabase(t.app, state.db));
  state.markTable.assign(4, false);
  DeleteWorkingFiles();
  EXPECT_FALSE(dir.Exists("MB/2users.qdv"));

  ASSERT_TRUE(OpenDatabase(t.app, state.db));
  CloseBrowser(state);
  dir.Write("MB/2users.qdv", "made by someone else");
  DeleteWorkingFiles();
  EXPECT_TRUE(dir.Exists("MB/2users.qdv"));

  // A directory in the file's place makes the save fail.
  ASSERT_TRUE(OpenDatabase(t.app, state.db));
  std::filesystem::remove(dir.Host("MB/users.qdv"));
  dir.Write("MB/users.qdv/keep", "k");
  EXPECT_FALSE(SaveDatabase(state));
  DeleteWorkingFiles();
  EXPECT_TRUE(dir.Exists("MB/2users.qdv"));
}

TEST(WorkingFiles, TheBrowserRegistersTheBoardWorkLists) {
  TempDir dir;
  TestApp t;
  t.app.config.mailboxPath = "MB\\";
  t.app.mainMenuChoice = kTriggers;
  t.app.board.depth = 1;
  t.app.board.linkListOpen = true;
  dir.Write("MB/temp/dpkr2.tmp", std::string(128, 'r'));
  dir.Write("MB/temp/dpkr4.tmp", std::string(32, 'l'));
  BrowserState state(t.app);
  ASSERT_TRUE(OpenDatabase(t.app, state.db));
  DeleteWorkingFiles();
  EXPECT_FALSE(dir.Exists("MB/temp/dpkr2.tmp"));
  EXPECT_FALSE(dir.Exists("MB/temp/dpkr4.tmp"));
}

}  // namespace
}  // namespace dk
