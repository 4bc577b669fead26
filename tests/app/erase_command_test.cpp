// `depotkeeper erase` as the real binary, and its erase beside a mailbox that writes the
// file between the tool's steps.
#include "app/erase_command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fault_injection.h"
#include "platform/lock_file.h"
#include "platform/temporary_names.h"
#include "support/mailbox_writes.h"
#include "support/record_bytes.h"
#include "support/run_binary.h"
#include "support/sound_mailbox.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::LittleEndian32;
using testing::Padded;
using testing::Place;
using testing::RunDepotKeeper;
using testing::TempDir;

constexpr std::size_t kUser = 512;

// A user last seen at `lastLogin`, with bytes after the part the erase clears.
std::string User(std::string_view call, std::uint32_t lastLogin, std::string_view tail = "") {
  std::string r(kUser, '\0');
  Place(r, 0, Padded(call, 7));
  Place(r, 7, Padded("Name " + std::string(call), 15));
  Place(r, 219, LittleEndian32(lastLogin));
  Place(r, 400, tail);
  return r;
}

// As the erase leaves a user: bytes 0 to 374 NUL, the rest as it was.
std::string Erased(std::string record) {
  std::fill(record.begin(), record.begin() + 375, '\0');
  return record;
}

constexpr std::uint32_t kOld = 1600000000;  // 13.09.2020
constexpr std::uint32_t kNew = 1706745599;  // 31.01.2024

struct EraseMailbox {
  TempDir dir;
  // Record 1 the mailbox's own (never erased, however old), 2 and 4 long gone, 3 seen
  // lately, 5 an empty slot.
  std::vector<std::string> users = {User("QA0BOX", kOld), User("QA1ABC", kOld, "tail 2"),
                                    User("QA1DEF", kNew), User("QA1GHI", kOld, "tail 4"),
                                    std::string(kUser, '\0')};
  EraseMailbox() {
    dir.Write("DPKR.CFG", testing::kSoundConfig);
    dir.Write("BOX/init.qdv", testing::kSoundInit);
    dir.Write("BOX/users.qdv", Joined(users));
  }
  static std::string Joined(const std::vector<std::string>& records) {
    std::string all;
    for (const std::string& r : records) all += r;
    return all;
  }
  std::string Users() const { return dir.Read("BOX/users.qdv"); }
};

// Record by record, so that a difference names its record instead of a whole file.
void ExpectRecords(const std::string& file, const std::vector<std::string>& expected) {
  EXPECT_EQ(file.size(), expected.size() * kUser);
  for (std::size_t i = 0; i < expected.size() && (i + 1) * kUser <= file.size(); ++i)
    EXPECT_TRUE(file.compare(i * kUser, kUser, expected[i]) == 0) << "record " << i + 1;
}

// Whether the tool has begun the temporary it renames over the file.
bool WritingTemporary(const TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir.Host("BOX")))
    if (IsReplacementTemporary(entry.path().filename().string())) return true;
  return false;
}

TEST(EraseCommand, DryRunCountsAndWritesNothing) {
  EraseMailbox box;
  const auto result =
      RunDepotKeeper({"erase", "users", "--where", "lastlogin<2021-01-01", "--dry-run"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "users.qdv: 2 S\xC3\xA4tze w\xC3\xBCrden gel\xC3\xB6scht\n");
  EXPECT_EQ(box.Users(), EraseMailbox::Joined(box.users));
}

TEST(EraseCommand, ErasesTheRecordsTakenFromRecordTwoOn) {
  EraseMailbox box;
  const auto result =
      RunDepotKeeper({"erase", "users", "--where", "lastlogin<2021-01-01", "--where", "call~qa"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "users.qdv: 2 S\xC3\xA4tze gel\xC3\xB6scht\n");
  EXPECT_EQ(result.err, "");
  std::vector<std::string> expected = box.users;
  expected[1] = Erased(expected[1]);
  expected[3] = Erased(expected[3]);
  ExpectRecords(box.Users(), expected);
  // Nothing left beside the file but the version the erase keeps, no working copy made.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : testing::ReadFileTree(box.dir.Host("BOX")))
    names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{".dkundo/00000001.USERS.QDV/manifest",
                                             ".dkundo/00000001.USERS.QDV/version", "init.qdv",
                                             "users.qdv"}));

  // Again: they are empty slots now, which the conditions leave out.
  const auto again = RunDepotKeeper({"erase", "users", "--where", "lastlogin<2021-01-01"});
  EXPECT_EQ(again.out, "users.qdv: 0 S\xC3\xA4tze gel\xC3\xB6scht\n");
  ExpectRecords(box.Users(), expected);
}

// The erase keeps the file it replaced as F10 does: `undo` brings the erased users back,
// and a user the mailbox appended since stays.
TEST(EraseCommand, IsKeptAsAVersionThatUndoTakesBack) {
  EraseMailbox box;
  const auto erase = RunDepotKeeper({"erase", "users", "--where", "lastlogin<2021-01-01"});
  ASSERT_EQ(erase.status, 0) << erase.err;
  EXPECT_EQ(erase.err, "");
  const std::string appended = User("QA1NEW", kNew);
  box.dir.Write("BOX/users.qdv", box.Users() + appended);

  const auto list = RunDepotKeeper({"undo", "--list"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("USERS.QDV  erase: 2 Datens\xC3\xA4tze gel\xC3\xB6scht"),
            std::string::npos)
      << list.out;
  const auto undo = RunDepotKeeper({"undo"});
  EXPECT_EQ(undo.status, 0) << undo.err;
  std::vector<std::string> expected = box.users;
  expected.push_back(appended);
  ExpectRecords(box.Users(), expected);
}

TEST(EraseCommand, RefusedWhileTheScreenHasACopyOrAnotherToolTheLock) {
  EraseMailbox box;
  const std::string before = box.Users();
  box.dir.Write("BOX/2users.qdv", before);
  const auto copy = RunDepotKeeper({"erase", "users", "--where", "lastlogin<2021-01-01"});
  EXPECT_EQ(copy.status, 2);
  EXPECT_NE(copy.err.find("2users.qdv ist da"), std::string::npos) << copy.err;
  EXPECT_EQ(box.Users(), before);
  ASSERT_EQ(::unlink(box.dir.Host("BOX/2users.qdv").c_str()), 0);

  FileLock held;  // this test's process runs: the lock is held
  ASSERT_TRUE(held.Take("BOX\\users.qdv", nullptr));
  const auto locked = RunDepotKeeper({"erase", "users", "--where", "lastlogin<2021-01-01"});
  EXPECT_EQ(locked.status, 2);
  EXPECT_NE(locked.err.find("users.qdv"), std::string::npos) << locked.err;
  EXPECT_EQ(box.Users(), before);
  // A dry run only reads.
  EXPECT_EQ(RunDepotKeeper({"erase", "users", "--where", "call=x", "--dry-run"}).status, 0);
}

TEST(EraseCommand, WrongCallsAreUsageErrors) {
  EraseMailbox box;
  const std::string before = box.Users();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"erase", "users"},
        std::vector<std::string>{"erase", "users", "--where", "nosuch=1"},
        std::vector<std::string>{"erase", "users", "--where", "lastlogin<2021-02-30"},
        std::vector<std::string>{"erase", "users", "--where", "call=x", "--csv"}}) {
    const auto result = RunDepotKeeper(args);
    EXPECT_EQ(result.status, 2) << args[1] << " " << args.back();
    EXPECT_NE(result.err.find("Aufruf: depotkeeper"), std::string::npos) << result.err;
  }
  EXPECT_EQ(box.Users(), before);
}

// The mailbox writes users.qdv once, after erase has chosen its records, while it writes
// the temporary that goes in the file's place: each case is what it writes, and what erase must
// make of it.
struct MailboxCase {
  const char* name;
  std::size_t record;   // from 1
  std::string written;  // the record as the mailbox writes it
  bool erased;          // erase still erases it (from what the mailbox wrote)
};

TEST(EraseRecords, ARecordTheMailboxChangedMeanwhileIsTestedAgain) {
  const MailboxCase cases[] = {
      {"changed but still taken", 2, User("QA1ABC", kOld, "new tail"), true},
      {"logged in meanwhile", 2, User("QA1ABC", kNew, "tail 2"), false},
      {"another user in the slot", 2, User("QA9NEW", kOld), false},
      {"a record not chosen", 3, User("QA1DEF", kNew, "login"), false},
  };
  for (const MailboxCase& c : cases) {
    SCOPED_TRACE(c.name);
    EraseMailbox box;
    ToolConfig config;
    config.mailboxPath = "BOX\\";
    std::string why;
    const auto selection =
        ParseSelection(DatabaseKind::kUsers, {"lastlogin<2021-01-01"}, 20000, &why);
    ASSERT_TRUE(selection) << why;
    const std::string newUser = User("QA1NEW", kOld);  // appended: not seen by erase, kept
    bool played = false;
    RunBeforeFileChanges([&](std::int64_t) {
      if (played || !WritingTemporary(box.dir)) return;
      played =
          testing::WriteInPlace(box.dir.Host("BOX/users.qdv"), (c.record - 1) * kUser, c.written) &&
          testing::AppendBytes(box.dir.Host("BOX/users.qdv"), newUser);
    });
    StringOutput out;
    StringOutput err;
    const int status = EraseRecords(config, DatabaseKind::kUsers, *selection, false, out, err);
    ResetFileChanges();
    ASSERT_TRUE(played);

    std::vector<std::string> expected = box.users;
    expected[c.record - 1] = c.written;
    if (c.record != 2 || c.erased) expected[1] = Erased(expected[1]);
    expected[3] = Erased(expected[3]);
    expected.push_back(newUser);
    ExpectRecords(box.Users(), expected);
    const bool kept = c.record == 2 && !c.erased;
    EXPECT_EQ(status, kept ? 1 : 0);
    EXPECT_EQ(out.text(),
              kept ? "users.qdv: 1 Satz gel\x94scht\n" : "users.qdv: 2 S\x84tze gel\x94scht\n");
    if (kept) {
      EXPECT_NE(err.text().find("Nr. 2 QA1ABC von der Mailbox ge\x84ndert, nicht gel\x94scht"),
                std::string::npos)
          << err.text();
    } else {
      EXPECT_EQ(err.text(), "");
    }
  }
}

}  // namespace
}  // namespace dk

namespace dk {
namespace {

RecordSelection OldUsers() {
  std::string why;
  return *ParseSelection(DatabaseKind::kUsers, {"lastlogin<2021-01-01"}, 20000, &why);
}

TEST(EraseRecords, AFullDiskLeavesTheFileAsItWas) {
  EraseMailbox box;
  const std::string before = box.Users();
  ToolConfig config;
  config.mailboxPath = "BOX\\";
  FailWritesFromFileChange(1);
  StringOutput out;
  StringOutput err;
  const int status = EraseRecords(config, DatabaseKind::kUsers, OldUsers(), false, out, err);
  ResetFileChanges();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.text(), "");
  EXPECT_NE(err.text().find("nicht geschrieben, nichts gel\x94scht"), std::string::npos)
      << err.text();
  EXPECT_EQ(box.Users(), before);
  EXPECT_FALSE(WritingTemporary(box.dir));
}

TEST(EraseRecords, AMailboxThatKeepsWritingWinsAndNothingIsErased) {
  EraseMailbox box;
  ToolConfig config;
  config.mailboxPath = "BOX\\";
  int logins = 0;
  // A login into record 3 at every step of every write.
  RunBeforeFileChanges([&](std::int64_t) {
    if (!WritingTemporary(box.dir)) return;
    ++logins;
    (void)testing::WriteInPlace(box.dir.Host("BOX/users.qdv"), 2 * kUser + 219,
                                LittleEndian32(kNew + logins));
  });
  StringOutput out;
  StringOutput err;
  const int status = EraseRecords(config, DatabaseKind::kUsers, OldUsers(), false, out, err);
  ResetFileChanges();
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.text().find("\x84ndert sich laufend, nichts gel\x94scht"), std::string::npos)
      << err.text();
  std::vector<std::string> expected = box.users;
  Place(expected[2], 219, LittleEndian32(kNew + logins));
  ExpectRecords(box.Users(), expected);
  EXPECT_FALSE(WritingTemporary(box.dir));
}

TEST(EraseCommand, BoxesAndBidsAsTheEraseLeavesThem) {
  EraseMailbox box;
  std::string own(256, '\0');
  std::string old(256, 'x');
  Place(old, 0, Padded("QB0OLD.#NRW.DEU.EU", 40));
  Place(old, 143, LittleEndian32(kOld));  // last login
  std::string lately(256, '\0');
  Place(lately, 0, Padded("QB0NEW.#NRW.DEU.EU", 40));
  Place(lately, 143, LittleEndian32(kNew));
  box.dir.Write("BOX/hadr2.qdv", own + old + lately);
  const auto boxes = RunDepotKeeper({"erase", "boxes", "--where", "lastlogin<2021-01-01"});
  EXPECT_EQ(boxes.status, 0) << boxes.err;
  std::string erased = old;
  std::fill(erased.begin(), erased.begin() + 237, '\0');  // the last 19 bytes stay
  EXPECT_EQ(box.dir.Read("BOX/hadr2.qdv"), own + erased + lately);

  const std::string bid = Padded("1000001QA0BO", 13) + Padded("ALLE", 21);
  const std::string other = Padded("1000002QA0BO", 13) + Padded("TECH", 21);
  box.dir.Write("BOX/bids2.qdv", std::string(34, '\0') + bid + other);
  const auto bids = RunDepotKeeper({"erase", "bids", "--where", "board=alle"});
  EXPECT_EQ(bids.status, 0) << bids.err;
  EXPECT_EQ(bids.out, "bids2.qdv: 1 Satz gel\xC3\xB6scht\n");
  EXPECT_EQ(box.dir.Read("BOX/bids2.qdv"), std::string(68, '\0') + other);
}

}  // namespace
}  // namespace dk
