// `depotkeeper purge` keeping what it removes in the undo store, and `depotkeeper undo`
// taking it back, run as the real binary on a mailbox in a temporary directory. The binary
// writes its texts in UTF-8 to a pipe.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "mailops/purge_list.h"
#include "mailops/purge_undo.h"
#include "platform/fault_injection.h"
#include "platform/undo_store.h"
#include "support/fault_sweep.h"
#include "support/list_line.h"
#include "support/run_binary.h"
#include "support/sound_mailbox.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

namespace fs = std::filesystem;
using testing::ListLine;
using testing::RunDepotKeeper;
using testing::TempDir;

constexpr const char* kBoard = "BOX/USER/QA1ABC/";
constexpr const char* kList = "BOX/USER/QA1ABC/LIST.QDV";
constexpr const char* kStore = "BOX/.dkundo";

ListLine Mail(int n, char state) {
  ListLine m = testing::SoundMail(std::to_string(1000000 + n), "QA1ABC");
  m.state = state;
  return m;
}

std::string MailBytes(int n) {
  return testing::MailFileBytes("QA1ABC", "QA2DEF", std::to_string(1000000 + n) + "QA0BO");
}

std::string FileOf(int n) {
  return std::string(kBoard) + std::to_string(1000000 + n);
}

// Mails 1 to 5 in the board QA1ABC, 2, 4 and 5 carrying the erase mark, each with its file.
struct PurgedMailbox {
  TempDir dir;
  std::string before;  // the list before the purge

  PurgedMailbox() {
    dir.Write("DPKR.CFG", testing::kSoundConfig);
    dir.Write("BOX/init.qdv", testing::kSoundInit);
    dir.MakeDir("BOX/temp");
    for (int n = 1; n <= 5; ++n) {
      before += Mail(n, n == 2 || n >= 4 ? 'E' : '>').Bytes();
      dir.Write(FileOf(n), MailBytes(n));
    }
    dir.Write(kList, before);
  }

  static std::string Line(int n) { return Mail(n, n == 2 || n >= 4 ? 'E' : '>').Bytes(); }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    if (!fs::is_directory(dir.Host(kStore))) return names;
    for (const auto& e : fs::directory_iterator(dir.Host(kStore)))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> EntryFiles(const std::string& entry) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Host(std::string(kStore) + "/" + entry)))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

const std::string kEntry = "00000001.U+QA1ABC+LIST.QDV";

// The purge keeps the old list as the entry's version (the old inode itself) and moves the
// three erased mails' files into the entry; `undo --list` tells it.
TEST(PurgeUndoCommand, PurgeMovesTheFilesIntoTheEntryBesideTheListsVersion) {
  PurgedMailbox box;
  struct stat old {};
  ASSERT_EQ(::stat(box.dir.Host(kList).c_str(), &old), 0);
  const auto purge = RunDepotKeeper({"purge", "QA1ABC"});
  ASSERT_EQ(purge.status, 0) << purge.err;
  EXPECT_EQ(purge.err, "");
  EXPECT_EQ(box.dir.Read(kList), PurgedMailbox::Line(1) + PurgedMailbox::Line(3));
  for (int n : {2, 4, 5}) EXPECT_FALSE(box.dir.Exists(FileOf(n))) << n;
  ASSERT_EQ(box.Entries(), std::vector<std::string>{kEntry});
  EXPECT_EQ(box.EntryFiles(kEntry), (std::vector<std::string>{"+1000002", "+1000004", "+1000005",
                                                              "kept", "manifest", "version"}));
  const std::string entry = std::string(kStore) + "/" + kEntry + "/";
  EXPECT_EQ(box.dir.Read(entry + "version"), box.before);
  EXPECT_EQ(box.dir.Read(entry + "+1000004"), MailBytes(4));
  struct stat version {};
  ASSERT_EQ(::stat(box.dir.Host(entry + "version").c_str(), &version), 0);
  EXPECT_EQ(version.st_ino, old.st_ino);

  const std::uint64_t bytes = MailBytes(2).size() + MailBytes(4).size() + MailBytes(5).size();
  const auto list = RunDepotKeeper({"undo", "--list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("  U\\QA1ABC\\LIST.QDV  purge: 3 Mails entfernt, " +
                          std::to_string(bytes) + " Bytes\n"),
            std::string::npos)
      << list.out;
  EXPECT_TRUE(list.out.starts_with("1  ")) << list.out;
}

// After the purge the mailbox appends mail 6. The undo puts every file back and each line
// before the line that followed it; mail 6 stays at the end. Taken back in turn, the undo
// purges the three lines again, their files going back into the store.
TEST(PurgeUndoCommand, UndoPutsFilesAndLinesBackAndItsUndoPurgesAgain) {
  PurgedMailbox box;
  ASSERT_EQ(RunDepotKeeper({"purge", "QA1ABC"}).status, 0);
  const std::string appended = Mail(6, '>').Bytes();
  box.dir.Write(kList, box.dir.Read(kList) + appended);
  box.dir.Write(FileOf(6), MailBytes(6));

  const auto undo = RunDepotKeeper({"undo"});
  ASSERT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(undo.err, "");
  EXPECT_NE(undo.out.find("Zurückgenommen: "), std::string::npos) << undo.out;
  EXPECT_NE(undo.out.find("(3 Zeilen, 3 Maildateien)"), std::string::npos) << undo.out;
  EXPECT_EQ(box.dir.Read(kList), box.before + appended);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(box.dir.Read(FileOf(n)), MailBytes(n)) << n;
  EXPECT_EQ(box.EntryFiles(kEntry), (std::vector<std::string>{"kept", "manifest", "version"}));

  const auto list = RunDepotKeeper({"undo", "--list"});
  EXPECT_NE(list.out.find("1  "), std::string::npos);
  EXPECT_NE(list.out.find("U\\QA1ABC\\LIST.QDV  Zurücknahme purge: 3 Mails zurückgelegt"),
            std::string::npos)
      << list.out;

  const auto again = RunDepotKeeper({"undo"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(box.dir.Read(kList), PurgedMailbox::Line(1) + PurgedMailbox::Line(3) + appended);
  for (int n : {2, 4, 5}) EXPECT_FALSE(box.dir.Exists(FileOf(n))) << n;
  EXPECT_TRUE(box.dir.Exists(FileOf(6)));
  const std::vector<std::string> entries = box.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(box.EntryFiles(entries.back()),
            (std::vector<std::string>{"+1000002", "+1000004", "+1000005", "kept", "manifest",
                                      "version"}));
  EXPECT_EQ(box.dir.Read(std::string(kStore) + "/" + entries.back() + "/version"),
            box.before + appended);
}

// The mailbox has given the name 1000004 to a new mail since the purge: that file stays in
// the store and so does its line; the rest comes back, and the undo says which and exits 1.
TEST(PurgeUndoCommand, ANameTakenAgainIsLeftAndNamed) {
  PurgedMailbox box;
  ASSERT_EQ(RunDepotKeeper({"purge", "QA1ABC"}).status, 0);
  box.dir.Write(FileOf(4), "the mailbox's new mail");

  const auto undo = RunDepotKeeper({"undo"});
  EXPECT_EQ(undo.status, 1);
  EXPECT_NE(undo.err.find("Name seither vergeben, Mail bleibt im Undo-Verzeichnis: 1000004"),
            std::string::npos)
      << undo.err;
  EXPECT_EQ(box.dir.Read(kList), PurgedMailbox::Line(1) + PurgedMailbox::Line(2) +
                                     PurgedMailbox::Line(3) + PurgedMailbox::Line(5));
  EXPECT_EQ(box.dir.Read(FileOf(4)), "the mailbox's new mail");
  EXPECT_EQ(box.dir.Read(FileOf(2)), MailBytes(2));
  EXPECT_EQ(box.dir.Read(std::string(kStore) + "/" + kEntry + "/+1000004"), MailBytes(4));
}

ino_t InodeOf(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The mailbox appends mail 6 to the list at each step of the undo in turn: whenever it
// writes, the undo puts every line back in its place and mail 6 stays last, written once.
// Only the moment between the last look and the rename is left out: no replace can see a
// write made there (the list renamed is the one the last look saw), as for every replace of
// a file the mailbox writes.
TEST(PurgeUndoCommand, AMailboxWriteAtAnyStepOfTheUndoStays) {
  const std::string appended = Mail(6, '>').Bytes();
  std::int64_t total = 0;
  std::int64_t renamed = 0;  // the change that is the list's rename
  for (std::int64_t k = 0; k == 0 || k <= total; ++k) {
    if (k > 0 && k == renamed) continue;
    PurgedMailbox box;
    ASSERT_EQ(RunDepotKeeper({"purge", "QA1ABC"}).status, 0);
    const ino_t purged = InodeOf(box.dir.Host(kList));
    UndoStore store;
    ASSERT_TRUE(store.Open("BOX", false, nullptr));
    const std::vector<UndoEntry> entries = store.Entries();
    ASSERT_EQ(entries.size(), 1u);
    PurgeUndoResult result;
    {
      testing::FaultArmed armed;
      ResetFileChanges();
      RunBeforeFileChanges([&](std::int64_t change) {
        if (k == 0 && InodeOf(box.dir.Host(kList)) == purged) renamed = change;
        if (change != k) return;
        std::ofstream(box.dir.Host(kList), std::ios::binary | std::ios::app) << appended;
      });
      result = UndoPurgeOperation("BOX", "BOX\\USER\\QA1ABC", entries[0]);
      if (k == 0) total = FileChangesCounted();
    }
    EXPECT_TRUE(result.done) << "the mailbox wrote before change " << k << ": " << result.notice;
    EXPECT_EQ(box.dir.Read(kList), box.before + (k > 0 ? appended : ""))
        << "written before change " << k;
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(box.dir.Read(FileOf(n)), MailBytes(n)) << n;
  }
  EXPECT_GT(renamed, 3);
  EXPECT_GT(total, renamed);
}

// The mailbox appends mail 6 at each step of the purge in turn (the purge then merges into
// the list as the mailbox left it): the version kept is the list the purge replaced, and the
// undo puts every line back in its place, mail 6 last. The moment between the last look and
// the rename is left out, as for the undo above.
TEST(PurgeUndoCommand, AMailboxWriteAtAnyStepOfThePurgeIsKeptAndTheUndoFindsItsPlaces) {
  const std::string appended = Mail(6, '>').Bytes();
  std::int64_t total = 0;
  std::int64_t renamed = 0;
  for (std::int64_t k = 0; k == 0 || k <= total; ++k) {
    if (k > 0 && k == renamed) continue;
    PurgedMailbox box;
    const ino_t before = InodeOf(box.dir.Host(kList));
    PurgeKeeping keeping;
    keeping.storeDirectory = "BOX";
    keeping.storeName = "U+QA1ABC+LIST.QDV";
    ListPurge purge;
    {
      testing::FaultArmed armed;
      ResetFileChanges();
      RunBeforeFileChanges([&](std::int64_t change) {
        if (k == 0 && InodeOf(box.dir.Host(kList)) == before) renamed = change;
        if (change != k) return;
        std::ofstream(box.dir.Host(kList), std::ios::binary | std::ios::app) << appended;
      });
      purge = PurgeList("BOX\\USER\\QA1ABC", DatabaseKind::kUserMail, false, &keeping);
      if (k == 0) total = FileChangesCounted();
    }
    ASSERT_TRUE(purge.written) << "written before change " << k;
    const std::string tail = k > 0 ? appended : "";
    EXPECT_EQ(box.dir.Read(kList), PurgedMailbox::Line(1) + PurgedMailbox::Line(3) + tail)
        << "written before change " << k;
    EXPECT_TRUE(keeping.versionKept) << k;
    const auto undo = RunDepotKeeper({"undo"});
    EXPECT_EQ(undo.status, 0) << "written before change " << k << ": " << undo.err;
    EXPECT_EQ(box.dir.Read(kList), box.before + tail) << "written before change " << k;
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(box.dir.Read(FileOf(n)), MailBytes(n)) << n;
  }
  EXPECT_GT(total, renamed);
}

// `check` knows a purge's entry in the store: its mail files and its note are no findings.
TEST(PurgeUndoCommand, CheckFindsNothingInAPurgesEntry) {
  testing::SoundMailbox box;
  ListLine erased = box.user2;
  erased.state = 'E';
  box.dir.Write(std::string(box.kUserBoard) + "LIST.QDV", box.user1.Bytes() + erased.Bytes());
  // The forwarder no longer has the erased mail queued.
  box.dir.Write("BOX/FWD/U_QB0BOX.QDV", "QA1ABC/1000001 100\r\n");
  ASSERT_EQ(RunDepotKeeper({"check"}).status, 0);
  ASSERT_EQ(RunDepotKeeper({"purge", "QA1ABC"}).status, 0);
  ASSERT_TRUE(box.dir.Exists(std::string(kStore) + "/" + kEntry + "/+1000002"));
  const auto check = RunDepotKeeper({"check"});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(check.out.find(".dkundo"), std::string::npos) << check.out;
}

// --no-undo deletes for real and keeps no entry; --dry-run keeps nothing, not even a store.
TEST(PurgeUndoCommand, NoUndoDeletesForRealAndDryRunKeepsNothing) {
  {
    PurgedMailbox box;
    const auto dry = RunDepotKeeper({"purge", "--dry-run", "QA1ABC"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_FALSE(box.dir.Exists(kStore));
    EXPECT_EQ(box.dir.Read(kList), box.before);
  }
  PurgedMailbox box;
  const auto purge = RunDepotKeeper({"purge", "--no-undo", "QA1ABC"});
  ASSERT_EQ(purge.status, 0) << purge.err;
  EXPECT_EQ(box.dir.Read(kList), PurgedMailbox::Line(1) + PurgedMailbox::Line(3));
  for (int n : {2, 4, 5}) EXPECT_FALSE(box.dir.Exists(FileOf(n))) << n;
  EXPECT_EQ(box.Entries(), std::vector<std::string>{});
  const auto undo = RunDepotKeeper({"undo"});
  EXPECT_EQ(undo.status, 1);
  EXPECT_EQ(box.dir.Read(kList), PurgedMailbox::Line(1) + PurgedMailbox::Line(3));
}

// The list the purge emptied and removed comes back whole with its files, with the bits of
// the list it was.
TEST(PurgeUndoCommand, AnEmptiedListComesBack) {
  PurgedMailbox box;
  std::string all;
  for (int n = 1; n <= 5; ++n) all += Mail(n, 'E').Bytes();
  box.dir.Write(kList, all);
  ::chmod(box.dir.Host(kList).c_str(), 0640);
  ASSERT_EQ(RunDepotKeeper({"purge", "QA1ABC"}).status, 0);
  ASSERT_FALSE(box.dir.Exists(kList));
  const auto undo = RunDepotKeeper({"undo"});
  ASSERT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(box.dir.Read(kList), all);
  struct stat st {};
  ASSERT_EQ(::stat(box.dir.Host(kList).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(box.dir.Read(FileOf(n)), MailBytes(n)) << n;
  // No version of a list that was not there: the undo is kept without one, and taken back
  // it purges the board empty again.
  EXPECT_EQ(undo.err, "");
  const auto again = RunDepotKeeper({"undo"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_FALSE(box.dir.Exists(kList));
  for (int n = 1; n <= 5; ++n) EXPECT_FALSE(box.dir.Exists(FileOf(n))) << n;
  const std::vector<std::string> entries = box.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(box.dir.Read(std::string(kStore) + "/" + entries.back() + "/+1000003"), MailBytes(3));
}

// Another DepotKeeper holds the board: the undo may not run.
TEST(PurgeUndoCommand, UndoRefusesABoardAnotherDepotKeeperHolds) {
  PurgedMailbox box;
  ASSERT_EQ(RunDepotKeeper({"purge", "QA1ABC"}).status, 0);
  // A lock of a process that still runs: this one.
  box.dir.Write(std::string(kBoard) + ".LIST.QDV.dklock", std::to_string(::getpid()));
  const auto undo = RunDepotKeeper({"undo"});
  EXPECT_EQ(undo.status, 2) << undo.err;
  EXPECT_EQ(box.dir.Read(kList), PurgedMailbox::Line(1) + PurgedMailbox::Line(3));
  EXPECT_FALSE(box.dir.Exists(FileOf(2)));
}

// A file system of its own at the store (a tmpfs, mounted as root): the purge copies each
// mail file into the entry, flushes it, and deletes the original only then; the version is
// a copy too, and the undo copies the files back.
TEST(PurgeUndoCommand, AStoreOnAnotherFileSystemGetsCopies) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  PurgedMailbox box;
  box.dir.MakeDir(kStore);
  ::chmod(box.dir.Host(kStore).c_str(), 0700);
  if (::mount("tmpfs", box.dir.Host(kStore).c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0)
    GTEST_SKIP() << "no tmpfs mounted here";
  const auto purge = RunDepotKeeper({"purge", "QA1ABC"});
  EXPECT_EQ(purge.status, 0) << purge.err;
  EXPECT_NE(purge.err.find("Version als Kopie behalten"), std::string::npos) << purge.err;
  for (int n : {2, 4, 5}) EXPECT_FALSE(box.dir.Exists(FileOf(n))) << n;
  EXPECT_EQ(box.EntryFiles(kEntry), (std::vector<std::string>{"+1000002", "+1000004", "+1000005",
                                                              "kept", "manifest", "version"}));
  EXPECT_EQ(box.dir.Read(std::string(kStore) + "/" + kEntry + "/+1000005"), MailBytes(5));
  const auto undo = RunDepotKeeper({"undo"});
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(box.dir.Read(kList), box.before);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(box.dir.Read(FileOf(n)), MailBytes(n)) << n;
  ::umount(box.dir.Host(kStore).c_str());
}

// The store's file system fills up during the moves (a tmpfs too small for the mails): the
// version is kept, the mails that fit are in the entry, the others stay in the board and
// the purge says so; none is lost, and the undo brings back the ones that went.
TEST(PurgeUndoCommand, AFullStoreLeavesTheMailsThatDoNotFitInTheBoard) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  PurgedMailbox box;
  // Mail 5 is too big for the little that is left.
  box.dir.Write(FileOf(5), std::string(200 * 1024, 'x'));
  box.dir.MakeDir(kStore);
  if (::mount("tmpfs", box.dir.Host(kStore).c_str(), "tmpfs", 0, "size=128k,mode=0700") != 0)
    GTEST_SKIP() << "no tmpfs mounted here";
  const auto purge = RunDepotKeeper({"purge", "QA1ABC"});
  EXPECT_EQ(purge.status, 0) << purge.err;
  EXPECT_NE(purge.err.find("Maildatei nicht ins Undo-Verzeichnis verschoben, im Board: 1000005 "
                           "(Datenträger voll)"),
            std::string::npos)
      << purge.err;
  EXPECT_EQ(box.dir.Read(kList), PurgedMailbox::Line(1) + PurgedMailbox::Line(3));
  EXPECT_EQ(box.dir.Read(FileOf(5)), std::string(200 * 1024, 'x'));
  EXPECT_FALSE(box.dir.Exists(FileOf(2)));
  EXPECT_EQ(box.EntryFiles(kEntry),
            (std::vector<std::string>{"+1000002", "+1000004", "kept", "manifest", "version"}));
  const auto undo = RunDepotKeeper({"undo"});
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(box.dir.Read(kList), box.before);
  EXPECT_EQ(box.dir.Read(FileOf(2)), MailBytes(2));
  ::umount(box.dir.Host(kStore).c_str());
}

// A link and a FIFO planted at the names the entry would take: the purge takes the next
// number, follows neither, and keeps its version all the same.
TEST(PurgeUndoCommand, PlantedLinkAndFifoAtTheEntrysNamesAreLeftAlone) {
  PurgedMailbox box;
  box.dir.MakeDir(kStore);
  ::chmod(box.dir.Host(kStore).c_str(), 0700);
  box.dir.Write("elsewhere/x", "not the tool's");
  ASSERT_EQ(::symlink(box.dir.Host("elsewhere").c_str(),
                      box.dir.Host(std::string(kStore) + "/" + kEntry + ".new").c_str()),
            0);
  ASSERT_EQ(
      ::mkfifo(box.dir.Host(std::string(kStore) + "/00000002.U+QA1ABC+LIST.QDV").c_str(), 0600), 0);
  const auto purge = RunDepotKeeper({"purge", "QA1ABC"}, std::chrono::seconds(20));
  EXPECT_FALSE(purge.timedOut);
  EXPECT_EQ(purge.status, 0) << purge.err;
  EXPECT_EQ(box.dir.Read("elsewhere/x"), "not the tool's");
  EXPECT_EQ(fs::directory_iterator(box.dir.Host("elsewhere")) == fs::directory_iterator(), false);
  std::size_t inElsewhere = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(box.dir.Host("elsewhere")))
    ++inElsewhere;
  EXPECT_EQ(inElsewhere, 1u);
  EXPECT_TRUE(fs::is_fifo(box.dir.Host(std::string(kStore) + "/00000002.U+QA1ABC+LIST.QDV")));
  EXPECT_TRUE(fs::is_directory(box.dir.Host(std::string(kStore) + "/00000003.U+QA1ABC+LIST.QDV")));
  const auto undo = RunDepotKeeper({"undo"});
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(box.dir.Read(kList), box.before);
}

// A link planted in the entry at a mail file's name is not put into the board: that line
// stays out with it.
TEST(PurgeUndoCommand, ALinkInTheEntryIsNotPutIntoTheBoard) {
  PurgedMailbox box;
  ASSERT_EQ(RunDepotKeeper({"purge", "QA1ABC"}).status, 0);
  const std::string kept = std::string(kStore) + "/" + kEntry + "/+1000004";
  box.dir.Write("secret", "not a mail");
  ASSERT_EQ(::unlink(box.dir.Host(kept).c_str()), 0);
  ASSERT_EQ(::symlink(box.dir.Host("secret").c_str(), box.dir.Host(kept).c_str()), 0);
  const auto undo = RunDepotKeeper({"undo"});
  EXPECT_EQ(undo.status, 1);
  EXPECT_NE(undo.err.find("1000004"), std::string::npos) << undo.err;
  EXPECT_FALSE(fs::is_symlink(box.dir.Host(FileOf(4))));
  EXPECT_FALSE(box.dir.Exists(FileOf(4)));
  EXPECT_EQ(box.dir.Read(kList), PurgedMailbox::Line(1) + PurgedMailbox::Line(2) +
                                     PurgedMailbox::Line(3) + PurgedMailbox::Line(5));
}

}  // namespace
}  // namespace dk
