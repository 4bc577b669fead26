// The tool killed with SIGKILL before each change it makes to the file system, one run per
// change: every file of the mailbox is afterwards wholly old or wholly new, never missing,
// never mixed, and once new it stays new.
#include <gtest/gtest.h>

#include "reliability/mailbox_scenes.h"

namespace dk {
namespace {

using testing::Scene;
using testing::SweepKills;
using testing::TempDir;
using testing::Version;

// A user database of 5 MB: the copies are written in several blocks.
TEST(CrashSafety, SaveOfALargeUserDatabase) {
  TempDir dir;
  SweepKills(dir, testing::UserDatabaseSave(10000), {}, 14);
}

TEST(CrashSafety, SaveOfAMailListAndItsMailHeaders) {
  TempDir dir;
  // The list and six mail files, each made, given its owner and bits, written, put on disk,
  // renamed and its directory put on disk.
  SweepKills(dir, testing::MailListSave(6), {}, 52);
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

TEST(CrashSafety, PurgeOfABoard) {
  TempDir dir;
  const Scene scene = testing::BoardPurge(30, 5);
  SweepKills(
      dir, scene, [&](const std::vector<Version>& v) { NoEntryWithoutItsFile(scene, v); }, 20);
}

TEST(CrashSafety, PurgeOfABoardWhoseMailsAreAllErased) {
  TempDir dir;
  const Scene scene = testing::BoardPurge(8, 1);
  SweepKills(
      dir, scene, [&](const std::vector<Version>& v) { NoEntryWithoutItsFile(scene, v); }, 17);
}

TEST(CrashSafety, RecordSort) {
  TempDir dir;
  SweepKills(dir, testing::RecordSort(10000), {}, 10);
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
