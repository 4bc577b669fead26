// A purge on the screen (F8) that keeps what it removes in the undo store, stopped or
// starved at each of its file changes in turn: no mail is ever lost. Each erased mail's
// file is either in the board or, whole, in the store's entry of the purge; and only
// where the store could keep no version at all is a file deleted, the sysop told so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "reliability/mailbox_scenes.h"
#include "support/fault_sweep.h"

namespace dk {
namespace {

namespace fs = std::filesystem;
using testing::Scene;
using testing::TempDir;
using testing::Version;

constexpr int kMails = 12;
constexpr int kErasedEvery = 3;

// Where the mail file `name` is in the undo store, whole: "" when nowhere.
std::string InStore(const TempDir& dir, const std::string& name, const std::string& bytes) {
  const std::string store = dir.Host("BOX/.dkundo");
  if (!fs::is_directory(store)) return "";
  for (const auto& entry : fs::directory_iterator(store)) {
    const fs::path kept = entry.path() / ("+" + name);
    if (fs::is_regular_file(kept) && dir.Read(fs::relative(kept, dir.path()).string()) == bytes)
      return entry.path().filename().string();
  }
  return "";
}

// Whole entries of the store (no ".new" left behind by a run that went on).
bool HasWholeEntry(const TempDir& dir) {
  const std::string store = dir.Host("BOX/.dkundo");
  if (!fs::is_directory(store)) return false;
  for (const auto& entry : fs::directory_iterator(store))
    if (!entry.path().filename().string().ends_with(".new")) return true;
  return false;
}

// Killed before any change of the purge, each erased mail is in the board or in the store.
TEST(PurgeStore, APurgeKilledAtAnyStepLosesNoMail) {
  TempDir dir;
  const Scene scene = testing::BoardPurge(kMails, kErasedEvery);
  int inStore = 0;
  testing::SweepKills(dir, scene, [&](const std::vector<Version>&) {
    for (int i = kErasedEvery; i <= kMails; i += kErasedEvery) {
      const std::string name = testing::MailName(i);
      if (dir.Exists(std::string(testing::kBoardDir) + name)) continue;
      const std::string entry = InStore(dir, name, testing::StaleMailFile(i));
      EXPECT_NE(entry, "") << name << " is neither in the board nor in the store";
      inStore += entry.empty() ? 0 : 1;
    }
  });
  EXPECT_GT(inStore, 0);
}

// A disk that fills up at each change of the purge in turn (and stays full): the purge
// goes through or leaves the list as it was; a mail whose file left the board is in the
// store, unless no version could be kept, and then the sysop is told so.
TEST(PurgeStore, AFullDiskNeverLosesAMailThatAVersionKeeps) {
  TempDir dir;
  const Scene scene = testing::BoardPurge(kMails, kErasedEvery);
  std::int64_t total = 0;
  {
    testing::WriteBefore(dir, scene);
    testing::TestApp t;
    testing::FaultArmed armed;
    ResetFileChanges();
    scene.run(t);
    total = FileChangesCounted();
  }
  int withoutVersion = 0;
  int withVersion = 0;
  for (std::int64_t k = 1; k <= total; ++k) {
    testing::WriteBefore(dir, scene);
    testing::TestApp t;
    {
      testing::FaultArmed armed;
      ResetFileChanges();
      FailWritesFromFileChange(k);
      scene.run(t);
    }
    const bool purged = testing::VersionOn(dir, scene.files[0]) == Version::kAfter;
    if (!purged) continue;
    const bool kept = HasWholeEntry(dir);
    for (int i = kErasedEvery; i <= kMails; i += kErasedEvery) {
      const std::string name = testing::MailName(i);
      if (dir.Exists(std::string(testing::kBoardDir) + name)) continue;
      if (kept) {
        EXPECT_NE(InStore(dir, name, testing::StaleMailFile(i)), "")
            << name << " lost with the disk full from change " << k;
      }
    }
    if (kept) {
      ++withVersion;
    } else {
      ++withoutVersion;
      Scene told;
      told.notices = {"keine Version behalten"};
      std::string screen;
      for (int row = 1; row <= 25; ++row) screen += t.Row(row) + "\n";
      EXPECT_TRUE(testing::SysopTold(t, told)) << "disk full from change " << k << "\n"
                                               << t.app.footerNotice << "\n"
                                               << screen;
    }
  }
  EXPECT_GT(withVersion, 0);
  EXPECT_GT(withoutVersion, 0);
}

}  // namespace
}  // namespace dk
