// Every operation that replaces a mailbox file, on a mailbox laid out byte by byte: the
// replaced files keep their owner, group and permission bits, a file that is a symbolic
// link stays one with its target replaced, a link planted in the place of a working file is
// not followed, a FIFO in the place of a mailbox file is never read, and a replace that
// cannot keep the owner or the group is refused with the name in the notice.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fault_injection.h"
#include "reliability/mailbox_scenes.h"
#include "support/board_steps.h"
#include "support/mailbox_writes.h"
#include "support/other_identity.h"

namespace dk {
namespace {

namespace fs = std::filesystem;

using testing::EnterPath;
using testing::InChild;
using testing::Scene;
using testing::TempDir;
using testing::TestApp;
using testing::TrackedFile;
using testing::Version;

// The neighbour-mailbox or BID database: Delete on its first record (record 2), F10. The save puts
// the working copy in the file's place.
Scene ErasingDatabaseSave(DatabaseKind kind, const std::string& name, std::size_t recordLength,
                          std::size_t erasedLength) {
  Scene scene;
  scene.directories = {"MB/temp"};
  std::string bytes;
  for (char c : {'a', 'b', 'c'}) bytes += std::string(recordLength, c);
  std::string after = bytes;
  after.replace(recordLength, erasedLength, std::string(erasedLength, '\0'));
  scene.files = {{"MB/" + name, bytes, after}};
  scene.workingFiles = {"2" + name, "2" + name.substr(0, name.find('.')) + R"(\.dkn)"};
  scene.notices = {"Speichern fehlgeschlagen", "Arbeitskopie konnte nicht angelegt werden."};
  scene.run = [kind](TestApp& t) {
    t.console.PressScan(kScanDelete);
    t.console.PressScan(kScanF10);
    t.app.config.mailboxPath = "MB\\";
    t.app.mainMenuChoice = MainItemOf(kind);
    testing::RunFromChoice(t.app);
  };
  return scene;
}

// A THEBOX trigger file of two lines entered from the trigger-file item; Delete on the first row,
// F10.
Scene TriggerFileSave() {
  Scene scene;
  scene.directories = {"BOX/temp", "BOX/FWD"};
  const std::string second = "W2 @ THEBOX < DL3QQQ $BID2 s\r\n";
  scene.files = {{"BOX/FWD/M_DB0XYZ.QDV", "W1 @ THEBOX < DL2XYZ $BID1 r\r\n" + second, second}};
  scene.workingFiles = {R"(dpkr[24]\.tmp)"};
  scene.notices = testing::kBoardNotices;
  scene.run = [](TestApp& t) {
    t.console.PressScan(kScanDelete);
    t.console.PressScan(kScanF10);
    t.app.config.mailboxPath = "BOX\\";
    t.app.mainMenuChoice = MainItem::kTriggers;
    EnterPath(t.app.board, "\\M_DB0XYZ");
    testing::RunFromChoice(t.app);
  };
  return scene;
}

// F10 on the user database after the mailbox appended a user to it, right after the
// working copy was made: the save merges both, and the merged file replaces users.qdv.
Scene MergedUserSave() {
  Scene scene = testing::UserDatabaseSave(3);
  const std::string newUser = testing::UserBytes("QA9NEW");
  scene.files[0].after = *scene.files[0].after + newUser;
  scene.run = [plain = scene.run, newUser](TestApp& t) {
    bool played = false;
    RunBeforeFileChanges([&](std::int64_t) {
      const bool copyMade = fs::is_regular_file(fs::symlink_status("MB/2users.qdv"));
      if (!played && copyMade) played = testing::AppendBytes("MB/users.qdv", newUser);
    });
    plain(t);
    RunBeforeFileChanges({});
  };
  return scene;
}

struct Operation {
  const char* name;
  std::function<Scene()> scene;
  const char* workingFile;        // a working file the operation makes, relative to the directory
  std::string mailboxWrite = "";  // what the mailbox played by the scene appends to its file
};

const Operation kOperations[] = {
    {"UserSave", [] { return testing::UserDatabaseSave(3); }, "MB/2users.qdv"},
    {"UserSaveNote", [] { return testing::UserDatabaseSave(3); }, "MB/2users.dkn"},
    {"MergedUserSave", MergedUserSave, "MB/2users.qdv", testing::UserBytes("QA9NEW")},
    {"AddressSave", [] { return ErasingDatabaseSave(DatabaseKind::kBoxes, "hadr2.qdv", 256, 237); },
     "MB/2hadr2.qdv"},
    {"BidSave", [] { return ErasingDatabaseSave(DatabaseKind::kBids, "bids2.qdv", 34, 34); },
     "MB/2bids2.qdv"},
    {"BoardSave", [] { return testing::MailListSave(3); }, "BOX/temp/dpkr2.tmp"},
    {"TriggerSave", TriggerFileSave, "BOX/temp/dpkr4.tmp"},
    {"Purge", [] { return testing::BoardPurge(4, 2); }, "BOX/temp/dpkr2.tmp"},
    {"RecordSort", [] { return testing::RecordSort(5); }, "sort.tmp"},
    {"TextSort", [] { return testing::TextSort(20); }, "sort.tmp"},
};

void PrintTo(const Operation& operation, std::ostream* os) {
  *os << operation.name;
}

std::string OperationName(const ::testing::TestParamInfo<Operation>& info) {
  return info.param.name;
}

constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

struct stat StatOf(const TempDir& dir, const std::string& relative) {
  struct stat st {};
  ::stat(dir.Host(relative).c_str(), &st);
  return st;
}

// The files that are there before the operation and after it.
std::vector<TrackedFile> KeptFiles(const Scene& scene) {
  std::vector<TrackedFile> kept;
  for (const TrackedFile& f : scene.files)
    if (f.before && f.after) kept.push_back(f);
  return kept;
}

// Whether `text` shows anywhere on the screen or waits for the main screen's footer.
bool Shown(const TestApp& t, const std::string& text) {
  if (t.app.footerNotice.find(text) != std::string::npos) return true;
  for (int row = 1; row <= 25; ++row)
    if (t.Row(row).find(text) != std::string::npos) return true;
  return false;
}

void ExpectAllNew(const TempDir& dir, const Scene& scene) {
  for (const TrackedFile& f : scene.files)
    EXPECT_EQ(testing::VersionOn(dir, f), Version::kAfter) << testing::Describe(dir, f);
  EXPECT_EQ(testing::StrayFiles(dir, scene, false), std::vector<std::string>{});
}

// Every file as it was (also where the operation would have left it as it was), the first
// one perhaps with what the mailbox appended to it meanwhile.
void ExpectAllOld(const TempDir& dir, const Scene& scene, const std::string& except = "",
                  const std::string& mailboxWrite = "") {
  for (const TrackedFile& f : scene.files) {
    if (f.path == except) continue;
    ASSERT_TRUE(fs::is_regular_file(dir.Host(f.path))) << f.path;
    const std::string now = dir.Read(f.path);
    const bool withMailboxWrite =
        &f == &scene.files.front() && !mailboxWrite.empty() && now == *f.before + mailboxWrite;
    EXPECT_TRUE(now == *f.before || withMailboxWrite) << f.path;
  }
}

class FileIdentity : public ::testing::TestWithParam<Operation> {};

TEST_P(FileIdentity, KeepsItsPermissionBitsAndWorkingFilesAreTheToolsOwn) {
  const Scene scene = GetParam().scene();
  for (mode_t mode : {0600, 0640, 0660}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    TempDir dir;
    testing::WriteBefore(dir, scene);
    for (const TrackedFile& f : scene.files) ::chmod(dir.Host(f.path).c_str(), mode);
    TestApp t;
    scene.run(t);
    ExpectAllNew(dir, scene);
    for (const TrackedFile& f : KeptFiles(scene))
      EXPECT_EQ(StatOf(dir, f.path).st_mode & 07777, mode) << f.path;
    // Whatever working file is left is readable and writable by the tool's user alone.
    if (dir.Exists(GetParam().workingFile)) {
      EXPECT_EQ(StatOf(dir, GetParam().workingFile).st_mode & 0777, 0600u);
    }
  }
}

TEST_P(FileIdentity, KeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give files to another user";
  const Scene scene = GetParam().scene();
  TempDir dir;
  testing::WriteBefore(dir, scene);
  for (const TrackedFile& f : scene.files)
    ASSERT_EQ(::chown(dir.Host(f.path).c_str(), kOtherUser, kOtherGroup), 0);
  TestApp t;
  scene.run(t);
  ExpectAllNew(dir, scene);
  for (const TrackedFile& f : KeptFiles(scene)) {
    EXPECT_EQ(StatOf(dir, f.path).st_uid, kOtherUser) << f.path;
    EXPECT_EQ(StatOf(dir, f.path).st_gid, kOtherGroup) << f.path;
  }
}

// The sysop keeps the file on another disk: the link stays, its target is replaced, and no
// temporary file is left beside either of them.
TEST_P(FileIdentity, ThatIsASymbolicLinkStaysOneAndItsTargetIsReplaced) {
  const Scene scene = GetParam().scene();
  TempDir dir;
  testing::WriteBefore(dir, scene);
  const TrackedFile linked = KeptFiles(scene).front();
  dir.Write("elsewhere/linked", *linked.before);
  fs::remove(dir.Host(linked.path));
  fs::create_symlink(dir.Host("elsewhere/linked"), dir.Host(linked.path));
  TestApp t;
  scene.run(t);
  EXPECT_TRUE(fs::is_symlink(dir.Host(linked.path)));
  EXPECT_EQ(dir.Read("elsewhere/linked"), *linked.after);
  EXPECT_EQ(fs::read_symlink(dir.Host(linked.path)), dir.Host("elsewhere/linked"));
  Scene withTarget = scene;
  withTarget.files.push_back({"elsewhere/linked", linked.before, linked.after});
  ExpectAllNew(dir, withTarget);
}

// A link put where the tool makes its working file (by a user who may write the
// directory) leads to a file the tool must never write: nothing goes through it, and the
// operation stops with a notice before it changes anything.
TEST_P(FileIdentity, PlantedLinkInPlaceOfAWorkingFileIsNotFollowed) {
  const Scene scene = GetParam().scene();
  TempDir dir;
  testing::WriteBefore(dir, scene);
  dir.Write("victim", "geheim\n");
  fs::create_symlink(dir.Host("victim"), dir.Host(GetParam().workingFile));
  TestApp t;
  scene.run(t);
  EXPECT_EQ(dir.Read("victim"), "geheim\n");
  ExpectAllOld(dir, scene);
  const std::string name = fs::path(GetParam().workingFile).filename().string();
  EXPECT_TRUE(Shown(t, name + " nicht benutzt: symbolischer Link")) << t.app.footerNotice;
}

// A FIFO would hang the tool at its first read and pass appended data to whoever reads it.
TEST_P(FileIdentity, FifoInItsPlaceIsNeitherReadNorWritten) {
  const Scene scene = GetParam().scene();
  TempDir dir;
  testing::WriteBefore(dir, scene);
  const std::string fifo = KeptFiles(scene).front().path;
  fs::remove(dir.Host(fifo));
  ASSERT_EQ(::mkfifo(dir.Host(fifo).c_str(), 0644), 0);
  const std::string notice =
      fs::path(fifo).filename().string() + " bleibt unber\x81hrt: keine Datei";
  EXPECT_EQ(InChild([&] {
              TestApp t;
              scene.run(t);
              return Shown(t, notice);
            }),
            0)
      << "the operation hung or did not tell: " << notice;
  EXPECT_TRUE(fs::is_fifo(dir.Host(fifo)));
  ExpectAllOld(dir, scene, fifo);
}

struct Refusal {
  const char* name;
  gid_t group;  // of the files, owned by `owner`
  uid_t owner;
  const char* reason;  // as the notice gives it
};

const Refusal kRefusals[] = {
    {"Owner", 0, 0,
     "Eigent\x81mer root nicht \x81"
     "bertragbar"},
    {"Group", 0, kOtherUser,
     "Gruppe root nicht \x81"
     "bertragbar"},
};

void PrintTo(const Refusal& refusal, std::ostream* os) {
  *os << refusal.name;
}

class FileIdentityUnprivileged : public ::testing::TestWithParam<std::tuple<Operation, Refusal>> {};

// The tool run by another user than the file's owner (or outside the file's group) may not
// give the new file away: rather than change the owner silently it keeps the file and says
// whose it is. Run as user and group 65534 in a child.
TEST_P(FileIdentityUnprivileged, IsRefusedWithTheNameItCannotKeep) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  const auto& [operation, refusal] = GetParam();
  const Scene scene = operation.scene();
  TempDir dir;
  testing::WriteBefore(dir, scene);
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (entry.is_directory()) ::chmod(entry.path().c_str(), 0777);
  }
  ::chmod(dir.path().c_str(), 0777);
  for (const TrackedFile& f : scene.files) {
    ASSERT_EQ(::chown(dir.Host(f.path).c_str(), refusal.owner, refusal.group), 0);
    ::chmod(dir.Host(f.path).c_str(), 0664);
  }
  const std::string notice =
      fs::path(KeptFiles(scene).front().path).filename().string() + " bleibt unber\x81hrt: ";
  EXPECT_EQ(
      InChild([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0)
          return false;
        TestApp t;
        scene.run(t);
        return Shown(t, notice + refusal.reason);
      }),
      0)
      << "not told: " << notice << refusal.reason;
  ExpectAllOld(dir, scene, "", operation.mailboxWrite);
  for (const TrackedFile& f : KeptFiles(scene)) {
    EXPECT_EQ(StatOf(dir, f.path).st_uid, refusal.owner) << f.path;
    EXPECT_EQ(StatOf(dir, f.path).st_gid, refusal.group) << f.path;
  }
  // The changes stay in the working copy for the sysop.
  if (std::string(operation.workingFile).find("/2") != std::string::npos) {
    EXPECT_TRUE(dir.Exists(operation.workingFile));
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, FileIdentity, ::testing::ValuesIn(kOperations), OperationName);

INSTANTIATE_TEST_SUITE_P(Operations, FileIdentityUnprivileged,
                         ::testing::Combine(::testing::ValuesIn(kOperations),
                                            ::testing::ValuesIn(kRefusals)),
                         [](const ::testing::TestParamInfo<std::tuple<Operation, Refusal>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace dk
