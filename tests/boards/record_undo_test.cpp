// The versions F10 keeps of the user file in the undo store, and `undo` taking a save back
// as a merge with what the mailbox wrote since: real files in a temporary mailbox, the
// screen on the virtual console, the command in the process or as the binary.
#include "boards/record_undo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/undo_command.h"
#include "platform/fault_injection.h"
#include "platform/keys.h"
#include "platform/text_output.h"
#include "platform/undo_store.h"
#include "support/fault_sweep.h"
#include "support/record_bytes.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk {
namespace {

namespace fs = std::filesystem;
using testing::Padded;
using testing::TempDir;
using testing::TestApp;

constexpr std::size_t kUser = 512;
constexpr std::size_t kErased = 375;
constexpr const char* kUsersPath = "BOX/users.qdv";
constexpr const char* kConfig = "QDVPATH BOX\\\r\nEDITOR  vi\r\nDOS     1 \r\nSAVE    0 \r\n";

// User n: the call, then bytes that tell the record from every other.
std::string User(int n) {
  std::string call = "QA" + std::to_string(100 + n);
  std::string record = Padded(call, 7) + std::string(kUser - 7, static_cast<char>('a' + n % 26));
  record[300] = static_cast<char>(n);
  return record;
}

std::string Erased(int n) {
  std::string record = User(n);
  record.replace(0, kErased, std::string(kErased, '\0'));
  return record;
}

std::string Users(int count) {
  std::string file;
  for (int n = 1; n <= count; ++n) file += User(n);
  return file;
}

std::string RecordOf(const std::string& file, int n) {
  return file.substr(static_cast<std::size_t>(n - 1) * kUser, kUser);
}

void PutRecord(std::string& file, int n, const std::string& record) {
  file.replace(static_cast<std::size_t>(n - 1) * kUser, kUser, record);
}

// The records in which two user files differ, for a message that fits on a screen.
std::string Differing(const std::string& a, const std::string& b) {
  std::string numbers = a.size() == b.size() ? "" : "lengths differ; ";
  for (std::size_t at = 0; at < std::min(a.size(), b.size()); at += kUser)
    if (a.compare(at, kUser, b, at, kUser) != 0) numbers += std::to_string(at / kUser + 1) + " ";
  return numbers;
}

#define EXPECT_SAME_USERS(a, b) EXPECT_TRUE((a) == (b)) << "records differ: " << Differing(a, b)

void WriteMailbox(const TempDir& dir, const std::string& users) {
  dir.Write("DPKR.CFG", kConfig);
  dir.MakeDir("BOX/temp");
  dir.Write(kUsersPath, users);
}

// The user database opened (on record 2: the first is the mailbox's own), `first` reached,
// `count` records marked from there and erased, F10, and the browser left.
void EraseAndSave(int first, int count) {
  TestApp t;
  t.app.config.mailboxPath = "BOX\\";
  t.app.mainMenuChoice = MainItem::kUsers;
  for (int i = 2; i < first; ++i) t.console.PressScan(kScanDown);
  for (int i = 0; i < count; ++i) t.console.PressScan(kScanInsert);
  t.console.PressScan(kScanDelete);
  t.console.PressScan(kScanF10);
  t.console.Press(kEsc);
  testing::RunFromChoice(t.app);
  EXPECT_EQ(t.app.footerNotice.find("zusammengef"), std::string::npos) << t.app.footerNotice;
}

testing::Scene NoticeOnly(const std::string& notice) {
  testing::Scene scene;
  scene.notices = {notice};
  return scene;
}

struct CommandEnd {
  int status = -1;
  std::string out;
  std::string err;
};

CommandEnd Undo(std::vector<std::string> args) {
  args.insert(args.begin(), "undo");
  StringOutput out;
  StringOutput err;
  const int status = RunUndoCommand(ParseCommandLine(args), out, err);
  return {status, out.text(), err.text()};
}

std::vector<std::string> StoreEntries(const TempDir& dir) {
  std::vector<std::string> names;
  if (!fs::is_directory(dir.Host("BOX/.dkundo"))) return names;
  for (const auto& e : fs::directory_iterator(dir.Host("BOX/.dkundo")))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Erasing records 3 to 39 and saving keeps the old file as a second name of its inode in
// a store of mode 0700; the save's last look does not take that link for a write of the
// mailbox's (no merge).
TEST(RecordUndo, SaveKeepsTheReplacedFileAsALinkAndPassesItsLastLook) {
  TempDir dir;
  WriteMailbox(dir, Users(50));
  struct stat old;
  ASSERT_EQ(::stat(dir.Host(kUsersPath).c_str(), &old), 0);
  // The inodes the working copy had: the save without a merge renames it into place, a
  // merge writes a new file instead.
  std::set<ino_t> copies;
  {
    testing::FaultArmed armed;
    RunBeforeFileChanges([&](std::int64_t) {
      struct stat copy;
      if (::stat(dir.Host("BOX/2users.qdv").c_str(), &copy) == 0) copies.insert(copy.st_ino);
    });
    EraseAndSave(3, 37);
  }
  struct stat saved;
  ASSERT_EQ(::stat(dir.Host(kUsersPath).c_str(), &saved), 0);
  EXPECT_TRUE(copies.contains(saved.st_ino)) << "the save merged: its last look saw a write";

  std::string expected = Users(50);
  for (int n = 3; n <= 39; ++n) PutRecord(expected, n, Erased(n));
  EXPECT_SAME_USERS(dir.Read(kUsersPath), expected);
  ASSERT_EQ(StoreEntries(dir), std::vector<std::string>{"00000001.USERS.QDV"});
  struct stat store;
  struct stat version;
  struct stat now;
  ASSERT_EQ(::stat(dir.Host("BOX/.dkundo").c_str(), &store), 0);
  EXPECT_EQ(store.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(dir.Host("BOX/.dkundo/00000001.USERS.QDV/version").c_str(), &version), 0);
  ASSERT_EQ(::stat(dir.Host(kUsersPath).c_str(), &now), 0);
  EXPECT_EQ(version.st_ino, old.st_ino) << "the version is the old inode, not a copy";
  EXPECT_EQ(version.st_nlink, 1u);
  EXPECT_EQ(now.st_nlink, 1u);
  EXPECT_SAME_USERS(dir.Read("BOX/.dkundo/00000001.USERS.QDV/version"), Users(50));

  const CommandEnd list = Undo({"--list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("1  "), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("USERS.QDV  F10: 0 Datens\x84tze ge\x84ndert, 37 gel\x94scht"),
            std::string::npos)
      << list.out;
}

// The mailbox appends two users after the save and writes one of the erased records
// anew: the undo brings back every other erased record, keeps the appended users and the
// mailbox's record, names that record and exits 1. Taken back again, the undo itself
// is undone.
TEST(RecordUndo, UndoMergesWithWhatTheMailboxWroteSinceAndCanBeUndoneItself) {
  TempDir dir;
  WriteMailbox(dir, Users(50));
  EraseAndSave(3, 37);
  std::string mailbox = dir.Read(kUsersPath);
  const std::string rewritten = User(77).replace(300, 1, "R");
  PutRecord(mailbox, 5, rewritten);
  mailbox += User(51) + User(52);
  dir.Write(kUsersPath, mailbox);

  const CommandEnd undo = Undo({});
  EXPECT_EQ(undo.status, 1) << undo.err;
  EXPECT_NE(undo.out.find("36 Datens\x84tze"), std::string::npos) << undo.out;
  EXPECT_NE(undo.err.find("Nr. 5 QA177"), std::string::npos) << undo.err;
  std::string expected = Users(52);
  PutRecord(expected, 5, rewritten);
  const std::string undone = dir.Read(kUsersPath);
  ASSERT_EQ(undone.size(), expected.size());
  for (int n = 1; n <= 52; ++n)
    EXPECT_EQ(RecordOf(undone, n), RecordOf(expected, n)) << "record " << n;

  const CommandEnd list = Undo({"--list"});
  EXPECT_NE(list.out.find("1  "), std::string::npos);
  EXPECT_NE(list.out.find("Zur\x81\x63knahme: 36 Datens\x84tze zur\x81\x63kgesetzt"),
            std::string::npos)
      << list.out;

  const CommandEnd redo = Undo({"1"});
  EXPECT_EQ(redo.status, 0) << redo.err;
  EXPECT_SAME_USERS(dir.Read(kUsersPath), mailbox);
}

// Twelve saves: the store keeps the newest ten, the first two dropped.
TEST(RecordUndo, KeepsTheLastTenOperationsOfAFile) {
  TempDir dir;
  WriteMailbox(dir, Users(20));
  for (int n = 2; n <= 13; ++n) EraseAndSave(n, 1);
  std::vector<std::string> expected;
  for (int n = 3; n <= 12; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "%08d.USERS.QDV", n);
    expected.push_back(name);
  }
  EXPECT_EQ(StoreEntries(dir), expected);
  // The newest version is the file before the twelfth save: records 2 to 12 erased.
  std::string before = Users(20);
  for (int n = 2; n <= 12; ++n) PutRecord(before, n, Erased(n));
  EXPECT_SAME_USERS(dir.Read("BOX/.dkundo/00000012.USERS.QDV/version"), before);
}

// The versions stay within a share of the free space plus their own blocks: the oldest
// go first until they do.
TEST(RecordUndo, VersionsBeyondTheirShareOfTheFreeSpaceGoOldestFirst) {
  TempDir dir;
  WriteMailbox(dir, Users(10));
  for (int n = 2; n <= 4; ++n) EraseAndSave(n, 1);
  UndoStore store;
  ASSERT_TRUE(store.Open("BOX", false, nullptr));
  const std::vector<UndoEntry> entries = store.Entries();
  ASSERT_EQ(entries.size(), 3u);
  std::uint64_t held = 0;
  for (const UndoEntry& e : entries) held += e.bytes;
  // Room for one and a half versions of the three.
  const double share =
      1.5 * static_cast<double>(entries[0].bytes) / static_cast<double>(store.FreeBytes() + held);
  EXPECT_EQ(store.Trim("USERS.QDV", 10, share), 2u);
  EXPECT_EQ(StoreEntries(dir), std::vector<std::string>{"00000003.USERS.QDV"});
}

// Where the link is refused (another file system, fs.protected_hardlinks) the version is a
// copy; the save and the undo work the same.
TEST(RecordUndo, AVersionIsCopiedWhereNoLinkIsAllowed) {
  TempDir dir;
  WriteMailbox(dir, Users(10));
  struct stat old;
  ASSERT_EQ(::stat(dir.Host(kUsersPath).c_str(), &old), 0);
  {
    testing::FaultArmed armed;
    RefuseHardLinks();
    EraseAndSave(2, 3);
  }
  struct stat version;
  ASSERT_EQ(::stat(dir.Host("BOX/.dkundo/00000001.USERS.QDV/version").c_str(), &version), 0);
  EXPECT_NE(version.st_ino, old.st_ino);
  EXPECT_EQ(version.st_mode & 0777, 0600u);
  EXPECT_SAME_USERS(dir.Read("BOX/.dkundo/00000001.USERS.QDV/version"), Users(10));
  EXPECT_NE(Undo({"--list"}).out.find("(Kopie)"), std::string::npos);
  EXPECT_EQ(Undo({}).status, 0);
  EXPECT_SAME_USERS(dir.Read(kUsersPath), Users(10));
}

// A disk that is full for a moment (three changes long) at any step of the save: the
// users file is old or new, never mixed; no half entry stays in the store; and where the
// moment hits the version, the save goes through without it and the sysop is told so.
TEST(RecordUndo, AVersionThatCannotBeKeptDoesNotStopTheSave) {
  TempDir dir;
  std::string erased = Users(10);
  PutRecord(erased, 2, Erased(2));
  std::int64_t total = 0;
  {
    WriteMailbox(dir, Users(10));
    testing::FaultArmed armed;
    ResetFileChanges();
    EraseAndSave(2, 1);
    total = FileChangesCounted();
  }
  constexpr std::int64_t kFullFor = 3;
  int savedWithoutVersion = 0;
  for (std::int64_t k = 1; k <= total; ++k) {
    fs::remove_all(dir.Host("BOX"));
    WriteMailbox(dir, Users(10));
    TestApp t;
    t.app.config.mailboxPath = "BOX\\";
    t.app.mainMenuChoice = MainItem::kUsers;
    t.console.PressScan(kScanDelete);
    t.console.PressScan(kScanF10);
    {
      testing::FaultArmed armed;
      ResetFileChanges();
      RunBeforeFileChanges([k](std::int64_t change) {
        if (change == k) FailWritesFromFileChange(k);
        if (change == k + kFullFor) FailWritesFromFileChange(INT64_MAX);
      });
      testing::RunFromChoice(t.app);
    }
    const std::string now = dir.Read(kUsersPath);
    EXPECT_TRUE(now == erased || now == Users(10)) << "from change " << k;
    const std::vector<std::string> entries = StoreEntries(dir);
    for (const std::string& e : entries) EXPECT_FALSE(e.ends_with(".new")) << "from change " << k;
    if (now == erased && entries.empty()) {
      ++savedWithoutVersion;
      EXPECT_TRUE(testing::SysopTold(t, NoticeOnly("keine Version behalten")))
          << "from change " << k;
    }
  }
  EXPECT_GT(savedWithoutVersion, 0);
}

// A run that ended between the version's link and the rename leaves the file with two
// names; the next save drops that entry first, so the identity guard does not refuse the
// file for its hard links.
TEST(RecordUndo, AnEntryLeftBeforeTheRenameIsDroppedByTheNextSave) {
  TempDir dir;
  WriteMailbox(dir, Users(10));
  dir.MakeDir("BOX/.dkundo/00000001.USERS.QDV.new");
  ASSERT_EQ(::chmod(dir.Host("BOX/.dkundo").c_str(), 0700), 0);
  ASSERT_EQ(::link(dir.Host(kUsersPath).c_str(),
                   dir.Host("BOX/.dkundo/00000001.USERS.QDV.new/version").c_str()),
            0);
  EraseAndSave(2, 1);
  std::string expected = Users(10);
  PutRecord(expected, 2, Erased(2));
  EXPECT_SAME_USERS(dir.Read(kUsersPath), expected);
  EXPECT_EQ(StoreEntries(dir), std::vector<std::string>{"00000001.USERS.QDV"});
}

// "Zurücknehmen", the last item of the database menu, takes the newest save back in the
// screen; a record the mailbox changed since is asked about as F10 asks: "Fassung der
// Mailbox" keeps it, "Meine Fassung" puts the old record back as well.
TEST(RecordUndo, TheMenuItemTakesTheSaveBackAndAsksAboutTheMailboxsRecords) {
  for (const bool mine : {false, true}) {
    SCOPED_TRACE(mine ? "Meine Fassung" : "Fassung der Mailbox");
    TempDir dir;
    WriteMailbox(dir, Users(20));
    EraseAndSave(3, 5);
    std::string mailbox = dir.Read(kUsersPath);
    const std::string rewritten = User(66).replace(300, 1, "M");
    PutRecord(mailbox, 5, rewritten);
    mailbox += User(21);
    dir.Write(kUsersPath, mailbox);

    TestApp t;
    t.app.config.mailboxPath = "BOX\\";
    t.app.mainMenuChoice = MainItem::kUsers;
    t.console.Press(' ');
    t.console.PressScan(kScanUp);  // round to the last item
    t.console.Press(kEnter);
    int questions = 0;
    std::string named;
    t.console.Meanwhile([&] {
      if (t.Row(21).find("auch von der Mailbox") == std::string::npos) return;
      ++questions;
      named = t.Row(22);
      if (!mine) t.console.PressScan(kScanDown);
      t.console.Press(kEnter);
    });
    testing::RunFromChoice(t.app);
    EXPECT_EQ(questions, 1);
    // The database opened anew tells what was taken back.
    EXPECT_NE(
        t.Row(24).find("Zur\x81\x63kgenommen: F10: 0 Datens\x84tze ge\x84ndert, 5 gel\x94scht"),
        std::string::npos)
        << t.Row(24);
    EXPECT_NE(named.find("Nr. 5 QA166"), std::string::npos) << named;
    std::string expected = Users(21);
    if (!mine) PutRecord(expected, 5, rewritten);
    EXPECT_SAME_USERS(dir.Read(kUsersPath), expected);
  }
}

// The mailbox appends a user while the working copy is open: F10 merges, and the merged
// save keeps its version too; undo then puts the erased records back and keeps the user.
TEST(RecordUndo, AMergedSaveKeepsItsVersion) {
  TempDir dir;
  WriteMailbox(dir, Users(10));
  TestApp t;
  t.app.config.mailboxPath = "BOX\\";
  t.app.mainMenuChoice = MainItem::kUsers;
  t.console.PressScan(kScanDelete);
  t.console.Meanwhile([&] { dir.Write(kUsersPath, Users(11)); });
  t.console.PressScan(kScanF10);
  t.console.Press(kEsc);
  testing::RunFromChoice(t.app);
  std::string saved = Users(11);
  PutRecord(saved, 2, Erased(2));
  EXPECT_SAME_USERS(dir.Read(kUsersPath), saved);
  ASSERT_EQ(StoreEntries(dir), std::vector<std::string>{"00000001.USERS.QDV"});
  EXPECT_SAME_USERS(dir.Read("BOX/.dkundo/00000001.USERS.QDV/version"), Users(11));
  EXPECT_EQ(Undo({}).status, 0);
  EXPECT_SAME_USERS(dir.Read(kUsersPath), Users(11));
}

// The mailbox appends a user right before the undo's rename: the last look sees it, the
// undo is planned again on the file as it is then, and the user stays.
TEST(RecordUndo, AWriteOfTheMailboxDuringTheUndoIsKept) {
  TempDir dir;
  WriteMailbox(dir, Users(10));
  EraseAndSave(2, 3);
  const std::string saved = dir.Read(kUsersPath);
  int writes = 0;
  CommandEnd undo;
  {
    testing::FaultArmed armed;
    RunBeforeFileChanges([&](std::int64_t) {
      // Once the undo's temporary file holds the whole file and has the file's bits, the
      // mailbox appends, before the last look.
      for (const auto& e : fs::directory_iterator(dir.Host("BOX"))) {
        if (writes == 0 && e.path().filename().string().starts_with(".users.qdv.dk") &&
            fs::file_size(e.path()) == saved.size()) {
          struct stat st;
          if (::stat(e.path().c_str(), &st) == 0 && (st.st_mode & 0777) != 0600) {
            ++writes;
            dir.Write(kUsersPath, saved + User(11));
          }
        }
      }
    });
    undo = Undo({});
  }
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_SAME_USERS(dir.Read(kUsersPath), Users(11));
}

// A link planted at the store's name is never followed: the save goes on without a
// version, says so, and nothing lands where the link leads.
TEST(RecordUndo, ALinkAtTheStoresNameIsNotFollowed) {
  TempDir dir;
  WriteMailbox(dir, Users(10));
  dir.MakeDir("elsewhere");
  ASSERT_EQ(::symlink("../elsewhere", dir.Host("BOX/.dkundo").c_str()), 0);
  TestApp t;
  t.app.config.mailboxPath = "BOX\\";
  t.app.mainMenuChoice = MainItem::kUsers;
  t.console.PressScan(kScanDelete);
  t.console.PressScan(kScanF10);
  testing::RunFromChoice(t.app);
  std::string saved = Users(10);
  PutRecord(saved, 2, Erased(2));
  EXPECT_SAME_USERS(dir.Read(kUsersPath), saved);
  EXPECT_TRUE(fs::is_empty(dir.Host("elsewhere")));
  EXPECT_TRUE(testing::SysopTold(t, NoticeOnly("keine Version behalten")));
}

// A run that ended after the entry was whole but before the rename leaves an entry whose
// replaced file is still the live one: the next save drops it and keeps its own.
TEST(RecordUndo, AWholeEntryOfASaveThatNeverRenamedIsDropped) {
  TempDir dir;
  WriteMailbox(dir, Users(10));
  struct stat live;
  ASSERT_EQ(::stat(dir.Host(kUsersPath).c_str(), &live), 0);
  const std::string entry = "BOX/.dkundo/00000001.USERS.QDV/";
  dir.Write(entry + "manifest",
            "dkundo 1\nreplaced " + std::to_string(live.st_dev) + " " +
                std::to_string(live.st_ino) +
                "\nkept link\n\noperation F10\ntime 2026-12-22 10:00:00\nfile USERS.QDV\n"
                "record-length 512\nrecord 9 0000000000000001 e\nend\n");
  ASSERT_EQ(::link(dir.Host(kUsersPath).c_str(), dir.Host(entry + "version").c_str()), 0);
  ASSERT_EQ(::chmod(dir.Host("BOX/.dkundo").c_str(), 0700), 0);
  EraseAndSave(2, 1);
  std::string expected = Users(10);
  PutRecord(expected, 2, Erased(2));
  EXPECT_SAME_USERS(dir.Read(kUsersPath), expected);
  // The stale entry went first; the save's own took the first number again.
  EXPECT_EQ(StoreEntries(dir), std::vector<std::string>{"00000001.USERS.QDV"});
  EXPECT_NE(dir.Read(entry + "manifest").find("record 2 "), std::string::npos);
  EXPECT_EQ(dir.Read(entry + "manifest").find("record 9 "), std::string::npos);
  const CommandEnd list = Undo({"--list"});
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 1) << list.out;
}

// With changes not yet saved the menu item takes nothing back: the working copy's changes
// would be saved over the records it put back.
TEST(RecordUndo, TheMenuItemWaitsForUnsavedChanges) {
  TempDir dir;
  WriteMailbox(dir, Users(10));
  EraseAndSave(3, 1);
  const std::string saved = dir.Read(kUsersPath);
  TestApp t;
  t.app.config.mailboxPath = "BOX\\";
  t.app.mainMenuChoice = MainItem::kUsers;
  t.console.PressScan(kScanDelete);
  t.console.Press(' ');
  t.console.PressScan(kScanUp);
  t.console.Press(kEnter);
  testing::RunFromChoice(t.app);
  EXPECT_SAME_USERS(dir.Read(kUsersPath), saved);
  EXPECT_NE(t.Row(24).find("Erst speichern"), std::string::npos) << t.Row(24);
  EXPECT_EQ(StoreEntries(dir), std::vector<std::string>{"00000001.USERS.QDV"});
}

TEST(RecordUndo, CommandRefusesAndExitsAsDocumented) {
  TempDir dir;
  WriteMailbox(dir, Users(10));
  const CommandEnd empty = Undo({"--list"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_NE(empty.out.find("Keine Operation"), std::string::npos) << empty.out;
  EXPECT_EQ(Undo({}).status, 1) << "nothing kept";

  EraseAndSave(2, 1);
  const CommandEnd beyond = Undo({"2"});
  EXPECT_EQ(beyond.status, 2);
  EXPECT_NE(beyond.err.find("keine Operation Nr. 2"), std::string::npos) << beyond.err;

  // A working copy holds changes a later save would write over the old records.
  dir.Write("BOX/2users.qdv", Users(10));
  const CommandEnd withCopy = Undo({});
  EXPECT_EQ(withCopy.status, 2);
  EXPECT_NE(withCopy.err.find("Arbeitskopie"), std::string::npos) << withCopy.err;
  fs::remove(dir.Host("BOX/2users.qdv"));

  // Another DepotKeeper (this process' parent runs) holds the lock of the file.
  dir.Write("BOX/.USERS.QDV.dklock", std::to_string(::getppid()) + "\n");
  const CommandEnd locked = Undo({});
  EXPECT_EQ(locked.status, 2) << locked.err;
  fs::remove(dir.Host("BOX/.USERS.QDV.dklock"));

  const CommandEnd forget = Undo({"--forget"});
  EXPECT_EQ(forget.status, 0);
  EXPECT_NE(forget.out.find("1 Version verworfen"), std::string::npos) << forget.out;
  EXPECT_TRUE(StoreEntries(dir).empty());
}

TEST(RecordUndo, CommandLineOfUndo) {
  struct Case {
    std::vector<std::string> args;
    Command command;
    UndoAction action;
    std::uint64_t number;
    std::vector<std::string> operands;
  };
  const Case cases[] = {
      {{"undo"}, Command::Undo, UndoAction::kTakeBack, 0, {}},
      {{"undo", "3", "BOX"}, Command::Undo, UndoAction::kTakeBack, 3, {"BOX"}},
      {{"undo", "--", "123"}, Command::Undo, UndoAction::kTakeBack, 0, {"123"}},
      {{"undo", "BOX", "--list"}, Command::Undo, UndoAction::kList, 0, {"BOX"}},
      {{"undo", "--forget"}, Command::Undo, UndoAction::kForget, 0, {}},
      {{"undo", "0"}, Command::UsageError, UndoAction::kTakeBack, 0, {}},
      {{"undo", "--list", "--forget"}, Command::UsageError, UndoAction::kTakeBack, 0, {}},
      {{"undo", "2", "a", "b"}, Command::UsageError, UndoAction::kTakeBack, 0, {}},
      {{"undo", "--all"}, Command::UsageError, UndoAction::kTakeBack, 0, {}},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(line.command, c.command) << line.error;
    if (c.command != Command::Undo) continue;
    EXPECT_EQ(line.undo, c.action);
    EXPECT_EQ(line.undoNumber, c.number);
    EXPECT_EQ(line.operands, c.operands);
  }
}

// The binary's exit codes and its output, with DPKR.CFG in the directory named.
TEST(RecordUndo, BinaryTakesBackTheNewestSave) {
  TempDir dir;
  WriteMailbox(dir, Users(10));
  EraseAndSave(4, 2);
  const auto list = testing::RunDepotKeeper({"undo", "--list", dir.path()});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("USERS.QDV  F10: 0 Datens\xC3\xA4tze ge\xC3\xA4ndert, 2 gel\xC3\xB6scht"),
            std::string::npos)
      << list.out;
  const auto undo = testing::RunDepotKeeper({"undo", dir.path()});
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_SAME_USERS(dir.Read(kUsersPath), Users(10));
}

}  // namespace
}  // namespace dk
