// The tool killed with SIGKILL before each change it makes to the file system, one run per
// change: every file of the mailbox is afterwards wholly old or wholly new, never missing,
// never mixed, and once new it stays new.
#include <gtest/gtest.h>

#include <filesystem>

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
  SweepKills(dir, testing::UserDatabaseSave(10000));
}

TEST(CrashSafety, SaveOfAMailListAndItsMailHeaders) {
  TempDir dir;
  SweepKills(dir, testing::MailListSave(6));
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
  SweepKills(dir, scene, [&](const std::vector<Version>& v) { NoEntryWithoutItsFile(scene, v); });
}

TEST(CrashSafety, PurgeOfABoardWhoseMailsAreAllErased) {
  TempDir dir;
  const Scene scene = testing::BoardPurge(8, 1);
  SweepKills(dir, scene, [&](const std::vector<Version>& v) { NoEntryWithoutItsFile(scene, v); });
}

TEST(CrashSafety, RecordSort) {
  TempDir dir;
  SweepKills(dir, testing::RecordSort(10000));
}

// 10,000 records through runs of about 2,000 in a scratch file.
TEST(CrashSafety, RecordSortInRuns) {
  TempDir dir;
  SweepKills(dir, testing::RecordSort(10000, 1 << 20));
}

TEST(CrashSafety, TextSort) {
  TempDir dir;
  SweepKills(dir, testing::TextSort(50000));
}

}  // namespace
}  // namespace dk

namespace dk {
namespace {

constexpr std::size_t kUser = 512;
constexpr std::size_t kLogins = 243;

std::string LoggedIn(std::string record, char count) {
  record.replace(kLogins, 4, std::string(1, count) + std::string(3, '\0'));
  return record;
}

bool ErasedAt(const std::string& file, int n) {
  return file.size() >= n * kUser &&
         file.compare((n - 1) * kUser, 375, std::string(375, '\0')) == 0;
}

// The sysop erases users 2 and 10, the mailbox logs user 5 in and registers a user, F10
// merges; the tool is killed before each of its file changes in turn. The next run goes on
// with the copy left behind (or starts afresh where none is left) while the mailbox logs
// user 6 in, and saves: whatever the mailbox wrote is there, and so is every erasure the
// left copy held.
TEST(CrashSafety, AKilledMergedSaveIsFinishedFromItsLeftCopy) {
  TempDir dir;
  const std::string original = testing::UserFile(10);
  const std::string newUser = testing::UserBytes("QA9NEW");
  const std::string users = dir.Host("MB/users.qdv");
  Scene scene;
  scene.run = [&](testing::TestApp& t) {
    for (std::uint8_t scan : {kScanDelete, kScanEnd, kScanDelete}) t.console.PressScan(scan);
    t.console.Meanwhile([&] {
      testing::WriteInPlace(users, 4 * kUser + kLogins, "\x07");
      testing::AppendBytes(users, newUser);
    });
    t.console.PressScan(kScanF10);
    t.app.config.mailboxPath = "MB\\";
    t.app.mainMenuChoice = kUsers;
    testing::RunFromChoice(t.app);
  };
  auto fresh = [&] {
    std::filesystem::remove_all(dir.Host("MB"));
    dir.MakeDir("MB/temp");
    dir.Write("MB/users.qdv", original);
  };
  fresh();
  const testing::ChildEnd whole = testing::RunInChild(scene, 0);
  ASSERT_EQ(whole.exitCode, 0);
  ASSERT_TRUE(ErasedAt(dir.Read("MB/users.qdv"), 2));
  testing::RecordChanges(whole.changes);

  for (std::int64_t k = 1; k <= whole.changes; ++k) {
    SCOPED_TRACE("killed at change " + std::to_string(k));
    fresh();
    ASSERT_TRUE(testing::RunInChild(scene, k).killed);
    const bool copyLeft = dir.Exists("MB/2users.qdv");
    const std::string left = copyLeft ? dir.Read("MB/2users.qdv") : "";
    // The mailbox goes on: what it did not get to before the tool ended, it does now.
    if (dir.Read("MB/users.qdv").substr(4 * kUser, kUser) == original.substr(4 * kUser, kUser)) {
      ASSERT_TRUE(testing::WriteInPlace(users, 4 * kUser + kLogins, "\x07"));
      ASSERT_TRUE(testing::AppendBytes(users, newUser));
    }
    ASSERT_TRUE(testing::WriteInPlace(users, 5 * kUser + kLogins, "\x08"));

    testing::TestApp t;
    // Going on with the copy; one that cannot be merged holds nothing the save has not
    // written already, and is dropped.
    if (copyLeft) t.console.Press(kEnter);
    t.console.PressScan(kScanF10);
    t.app.config.mailboxPath = "MB\\";
    t.app.mainMenuChoice = kUsers;
    testing::RunFromChoice(t.app);
    DeleteWorkingFiles();  // as this run ends: the next one is another run

    const std::string saved = dir.Read("MB/users.qdv");
    ASSERT_EQ(saved.size(), 11 * kUser);
    EXPECT_TRUE(saved.substr(4 * kUser, kUser) == LoggedIn(original.substr(4 * kUser, kUser), 7));
    EXPECT_TRUE(saved.substr(5 * kUser, kUser) == LoggedIn(original.substr(5 * kUser, kUser), 8));
    EXPECT_TRUE(saved.substr(10 * kUser) == newUser);
    for (int n : {2, 10}) {
      if (ErasedAt(left, n)) {
        EXPECT_TRUE(ErasedAt(saved, n)) << "user " << n;
      }
    }
    for (int n : {1, 3, 4, 7, 8, 9}) {
      const std::size_t at = static_cast<std::size_t>(n - 1) * kUser;
      EXPECT_TRUE(saved.compare(at, kUser, original, at, kUser) == 0) << "user " << n;
    }
  }
}

}  // namespace
}  // namespace dk
