// The tool killed with SIGKILL before each change it makes to the file system, one run per
// change: every file of the mailbox is afterwards wholly old or wholly new, never missing,
// never mixed, and once new it stays new.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/command_line.h"
#include "app/undo_command.h"
#include "platform/text_output.h"
#include "platform/working_files.h"
#include "reliability/mailbox_scenes.h"
#include "support/mailbox_writes.h"

namespace dk {
namespace {

using testing::Scene;
using testing::SweepKills;
using testing::TempDir;
using testing::Version;

// A user database of 5 MB: the copies are written in several blocks.
TEST(CrashSafety, SaveOfALargeUserDatabase) {
  TempDir dir;
  // The copy and its note made, the note's entries for the two erased users, the copy put
  // in place, the note deleted, and the fresh copy and note the browser goes on in; the
  // lock of users.qdv made, given its number and deleted for each of the two openings; the
  // undo store made and put on disk, and the version's entry made, the old file linked
  // into it, its manifest made, written and put on disk, the entry put on disk, renamed
  // whole and the store put on disk.
  SweepKills(dir, testing::UserDatabaseSave(10000), {}, 38);
}

TEST(CrashSafety, SaveOfAMailListAndItsMailHeaders) {
  TempDir dir;
  // The list and six mail files, each made, given its owner and bits, written, put on disk,
  // renamed and its directory put on disk; the board's lock made, given its number and
  // deleted; the undo store made and put on disk, the list's entry made as the user file's
  // is (eight changes), each old mail file linked into it, and the manifest written anew
  // with the mail files, put on disk, renamed over the old one and the entry put on disk.
  SweepKills(dir, testing::MailListSave(6), {}, 76);
}

// No mail file may go while the list still names it.
void NoEntryWithoutItsFile(const Scene& scene, const std::vector<Version>& versions) {
  bool mailGone = false;
  for (std::size_t i = 1; i < versions.size(); ++i) {
    mailGone = mailGone || (!scene.files[i].after && versions[i] == Version::kAfter);
  }
  if (mailGone) {
    EXPECT_EQ(versions[0], Version::kAfter) << "a mail file went before its entry";
  }
}

// The counts take in the board's lock, three changes for the opening before F8 and three
// for the one after it; the undo store made and put on disk, the version's entry made, the
// old list linked into it, its manifest made, written and put on disk, the entry put on
// disk, renamed whole and the store put on disk; each mail file renamed into the entry, the
// note of the kept files made anew (an old one deleted, the new one made, written and
// renamed), and the entry and the board put on disk after the moves.
TEST(CrashSafety, PurgeOfABoard) {
  TempDir dir;
  const Scene scene = testing::BoardPurge(30, 5);
  SweepKills(
      dir, scene, [&](const std::vector<Version>& v) { NoEntryWithoutItsFile(scene, v); }, 42);
}

TEST(CrashSafety, PurgeOfABoardWhoseMailsAreAllErased) {
  TempDir dir;
  const Scene scene = testing::BoardPurge(8, 1);
  // The emptied list is deleted after its version is kept, and its directory put on disk.
  SweepKills(
      dir, scene, [&](const std::vector<Version>& v) { NoEntryWithoutItsFile(scene, v); }, 40);
}

TEST(CrashSafety, RecordSort) {
  TempDir dir;
  SweepKills(dir, testing::RecordSort(10000), {}, 10);
}

// The sort of a file of the mailbox directory keeps its version whole before the rename:
// wherever the run is killed, a sorted file can be taken back to the bytes before; and a
// file left old (perhaps with a second name in the store) is sorted by the next run.
TEST(CrashSafety, RecordSortKeepingItsVersion) {
  TempDir dir;
  Scene scene = testing::RecordSort(2000);
  const std::string config = "QDVPATH \r\nEDITOR  vi\r\nDOS     1 \r\nSAVE    0 \r\n";
  scene.files.push_back({"DPKR.CFG", config, config});
  scene.run = [](testing::TestApp& t) {
    SortRecords(t.app.console, t.app.footerNotice, "USERS.QDV", 512, std::string());
  };
  const std::string unsorted = *scene.files[0].before;
  const std::string sorted = *scene.files[0].after;
  int undone = 0;
  SweepKills(dir, scene, [&](const std::vector<Version>& v) {
    if (v[0] != Version::kAfter) {
      testing::TestApp again;
      scene.run(again);
      EXPECT_EQ(again.app.footerNotice, "");
      EXPECT_EQ(dir.Read("USERS.QDV"), sorted);
      return;
    }
    StringOutput out;
    StringOutput err;
    EXPECT_EQ(RunUndoCommand(ParseCommandLine({"undo"}), out, err), 0) << err.text();
    EXPECT_EQ(dir.Read("USERS.QDV"), unsorted);
    ++undone;
  });
  EXPECT_GT(undone, 0);
}

// 10,000 records through runs of about 2,000 in a scratch file.
TEST(CrashSafety, RecordSortInRuns) {
  TempDir dir;
  // The scratch file is made without a name (O_TMPFILE): no deletion of it counts.
  SweepKills(dir, testing::RecordSort(10000, 1 << 20), {}, 16);
}

TEST(CrashSafety, TextSort) {
  TempDir dir;
  SweepKills(dir, testing::TextSort(50000), {}, 7);
}

}  // namespace
}  // namespace dk

namespace dk {
namespace {

// The sysop erases users 2 and 10, the mailbox logs user 5 in and registers a user, F10
// merges; the tool is killed before each of its file changes in turn. The next run goes on
// with the copy left behind (or starts afresh where none is left) while the mailbox logs
// user 6 in, and saves: whatever the mailbox wrote is there, and so is every erasure the
// left copy held.
TEST(CrashSafety, AKilledMergedSaveIsFinishedFromItsLeftCopy) {
  TempDir dir;
  const testing::MergedSaveOnALiveMailbox save(dir);
  Scene scene;
  scene.run = [&](testing::TestApp& t) { save.FirstRun(t); };
  save.Fresh();
  const testing::ChildEnd whole = testing::RunInChild(scene, 0);
  ASSERT_EQ(whole.exitCode, 0);
  ASSERT_TRUE(testing::ErasedUser(dir.Read("MB/users.qdv"), 2));
  testing::RecordChanges(whole.changes);

  for (std::int64_t k = 1; k <= whole.changes; ++k) {
    SCOPED_TRACE("killed at change " + std::to_string(k));
    save.Fresh();
    ASSERT_TRUE(testing::RunInChild(scene, k).killed);
    save.FinishAndCheck();
  }
}

}  // namespace
}  // namespace dk
