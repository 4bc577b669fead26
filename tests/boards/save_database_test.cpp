/*
 * Runs SaveDatabase and CloseBrowser against real files in a temporary directory and checks both
 * the disk and the session afterwards. A system file is edited through a working copy whose name
 * has a "2" in front: a successful save puts the copy in the file's place, while a plain close
 * deletes the copy. A failed save leaves both files, and its notice then travels from the session
 * to the main screen on closing. The board kinds use work lists under MB/temp instead, which
 * closing removes.
 */
#include "boards/save_database.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/board_steps.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk {
namespace {

using testing::ChangeFound;
using testing::TempDir;
using testing::TestApp;

// A mailbox directory "MB" with one system file and its working copy, the copy open as
// the browser has it.
struct OpenCopy {
  TempDir dir;
  TestApp t;
  // Built from t.app, so it has to be declared after t; dir comes first and is therefore destroyed
  // last, after the session that holds a file in it.
  BrowserSession state = SessionOf(t.app);

  OpenCopy(DatabaseKind kind, const std::string& original, const std::string& copy) {
    t.app.config.mailboxPath = "MB\\";
    t.app.mainMenuChoice = MainItemOf(kind);
    dir.Write("MB/" + SystemFileName(kind), original);
    dir.Write("MB/2" + SystemFileName(kind), copy);
    state.db.kind = kind;
    state.db.fileName = "MB\\2" + SystemFileName(kind);
    // EXPECT, because the fatal ASSERT macros cannot be used in a constructor. The file must be
    // open before the count is taken, and the count sizes the marks.
    EXPECT_TRUE(state.db.file.Open(state.db.fileName, RecordLength(kind)));
    state.db.recordCount = state.db.file.Count();
    state.db.firstShownRecord = 2;
    state.ResetMarks(state.db.recordCount);
  }
};

TEST(SaveDatabase, WorkingCopyTakesThePlaceOfTheFile) {
  // Two records of 34 bytes and 4 bytes over make 72, against 68 in the original, so the
  // comparison below fails if only whole records are carried across.
  const std::string copy = std::string(34, 'a') + std::string(34, 'b') + "tail";
  OpenCopy c(DatabaseKind::kBids, std::string(68, 'o'), copy);
  c.state.Mark(2, 128);
  EXPECT_TRUE(SaveDatabase(c.state.console, c.state.config, c.state));
  EXPECT_EQ(c.dir.Read("MB/bids2.qdv"), copy);  // the partial record at the end stays too
  EXPECT_FALSE(c.dir.Exists("MB/2bids2.qdv"));
  EXPECT_EQ(c.state.markedCount(), 0);
  EXPECT_FALSE(c.state.IsMarked(2));
  EXPECT_TRUE(c.state.saveNotice.empty());
}

TEST(SaveDatabase, FailedRenameKeepsBothFilesAndTellsTheSysop) {
  OpenCopy c(DatabaseKind::kUsers, "", std::string(1024, 'w'));
  // A directory with something in it cannot be replaced by a file.
  std::filesystem::remove(c.dir.Host("MB/users.qdv"));
  c.dir.Write("MB/users.qdv/keep", "k");
  c.state.Mark(2, 256);
  EXPECT_FALSE(SaveDatabase(c.state.console, c.state.config, c.state));
  EXPECT_EQ(c.dir.Read("MB/2users.qdv"), std::string(1024, 'w'));
  EXPECT_EQ(c.dir.Read("MB/users.qdv/keep"), "k");
  // The reason follows on a line of its own.
  EXPECT_EQ(c.state.saveNotice,
            "Speichern fehlgeschlagen: users.qdv unver\x84ndert, \x8Enderungen in 2users.qdv\n"
            "users.qdv bleibt unber\x81hrt: keine Datei");
  // Unlike after a successful save, the mark survives.
  EXPECT_EQ(c.state.markedCount(), 1);
  // The browser goes on in the copy.
  ASSERT_TRUE(c.state.db.file.is_open());
  EXPECT_TRUE(c.state.db.ReadRecord(2));
  EXPECT_EQ(c.state.db.record, std::string(512, 'w'));

  // Leaving keeps the copy and tells the main screen.
  CloseBrowser(c.state.config, c.state.board(), c.state.footerNotice, c.state);
  EXPECT_TRUE(c.dir.Exists("MB/2users.qdv"));
  EXPECT_EQ(c.t.app.footerNotice, c.state.saveNotice);
}

TEST(CloseBrowser, DeletesTheWorkingCopyAndKeepsTheFile) {
  OpenCopy c(DatabaseKind::kBoxes, std::string(512, 'o'), std::string(512, 'c'));
  // Raises the depth, so that the 0 checked below shows that closing left the board.
  c.t.app.board.Enter("BOARD");
  c.state.Mark(2, 128);
  CloseBrowser(c.state.config, c.state.board(), c.state.footerNotice, c.state);
  EXPECT_FALSE(c.dir.Exists("MB/2hadr2.qdv"));
  EXPECT_EQ(c.dir.Read("MB/hadr2.qdv"), std::string(512, 'o'));
  EXPECT_FALSE(c.state.db.file.is_open());
  EXPECT_EQ(c.state.markedCount(), 0);
  EXPECT_EQ(c.t.app.board.depth(), 0);
  EXPECT_TRUE(c.t.app.footerNotice.empty());
}

TEST(CloseBrowser, BoardKindsDeleteTheirWorkLists) {
  for (bool linkList : {false, true}) {
    TempDir dir;
    TestApp t;
    t.app.config.mailboxPath = "MB\\";
    dir.Write("MB/temp/dpkr2.tmp", std::string(128, 'r'));
    dir.Write("MB/temp/dpkr4.tmp", std::string(32, 'l'));
    t.app.board.Enter("U_DB0ABC");
    ChangeFound(t.app.board, [&](LevelFound& found) { found.linkListOpen = linkList; });
    BrowserSession state = SessionOf(t.app);
    state.db.kind = DatabaseKind::kTriggers;
    ASSERT_TRUE(state.db.file.Open("MB\\temp\\dpkr2.tmp", 128));
    CloseBrowser(state.config, state.board(), state.footerNotice, state);
    EXPECT_FALSE(dir.Exists("MB/temp/dpkr2.tmp"));
    // With linkList false the second list stays on disk; with true it is deleted along with the
    // first.
    EXPECT_EQ(dir.Exists("MB/temp/dpkr4.tmp"), !linkList);
    EXPECT_FALSE(t.app.board.linkListOpen());
    EXPECT_EQ(t.app.board.depth(), 0);
  }
}

TEST(SaveDatabase, TopLevelOfTheBoardTreeHasNothingToSave) {
  TempDir dir;
  TestApp t;
  t.app.config.mailboxPath = "MB\\";
  dir.Write("MB/temp/dpkr2.tmp", std::string(128, 'r'));
  // No board is entered and no database file opened; the one work list is shared by all three
  // rounds, so a single check after the loop covers them.
  for (DatabaseKind kind :
       {DatabaseKind::kUserMail, DatabaseKind::kInfoMail, DatabaseKind::kTriggers}) {
    BrowserSession state = SessionOf(t.app);
    state.db.kind = kind;
    EXPECT_TRUE(SaveDatabase(state.console, state.config, state)) << static_cast<int>(kind);
  }
  EXPECT_EQ(dir.Read("MB/temp/dpkr2.tmp"), std::string(128, 'r'));
}

}  // namespace
}  // namespace dk
