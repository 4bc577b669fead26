/*
 * Checks how a database is opened, read and written, judged by the files on disk, the screen and
 * the footer notice. A test lays its files into the temporary directory first, then calls the
 * fixture's Open, which passes the kind on as a menu choice to LoadDatabase and fills the shared
 * db; records then go through that object. Users, addresses and bids are worked on in a copy whose
 * name has a 2 in front, while the board kinds open the work list dpkr2.tmp itself. A failed
 * opening returns false and leaves a notice.
 */
#include "db/database.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>

#include "browser/load_database.h"
#include "db/record_layout.h"
#include "support/board_steps.h"
#include "support/record_bytes.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk {
namespace {

using testing::EnterPath;
using testing::Padded;
using testing::Place;
using testing::TempDir;
using testing::TestApp;

// `count` user records, each with its own call sign and its last bytes set.
std::string UserFile(int count) {
  std::string file;
  for (int i = 1; i <= count; ++i) {
    std::string r(512, '\0');
    // The digit is i % 10 and the closing byte 0xA0 + i cut to a char: record 1 gets QA1BC and
    // 0xA1, record 10 gets QA0BC and 0xAA.
    Place(r, 0, "QA" + std::to_string(i % 10) + "BC");
    Place(r, 500, std::string(12, static_cast<char>(0xA0 + i)));
    file += r;
  }
  return file;
}

// Members are built in the order they stand, so the temporary directory is there before the app
// and db and goes after them. db lives on between calls of Open, which lets one test open several
// kinds in turn.
struct DatabaseTest : ::testing::Test {
  TempDir dir;
  TestApp t;
  Database db;
  DatabaseTest() { t.app.config.mailboxPath = "MAILBOX\\"; }
  bool Open(DatabaseKind kind) {
    // The kind reaches LoadDatabase only through the app handed to ChosenDatabase, so the choice
    // must stand before the call.
    t.app.mainMenuChoice = MainItemOf(kind);
    return LoadDatabase(t.app.console, t.app.config, t.app.board, ChosenDatabase(t.app),
                        t.app.footerNotice, db);
  }
};

TEST_F(DatabaseTest, UserFileOfTenRecords) {
  const std::string users = UserFile(10);
  dir.Write("MAILBOX/users.qdv", users);
  ASSERT_TRUE(Open(DatabaseKind::kUsers));
  EXPECT_EQ(db.kind, DatabaseKind::kUsers);
  EXPECT_EQ(db.recordCount, 10);
  // Record 1 counts in recordCount but is not shown: ten records show as 2 to 10.
  EXPECT_EQ(db.firstShownRecord, 2);
  EXPECT_EQ(db.editableFieldCount, 14);
  EXPECT_EQ(db.fileName, "MAILBOX\\2users.qdv");
  EXPECT_FALSE(db.insideTriggerFile());
  EXPECT_EQ(dir.Read("MAILBOX/2users.qdv"), users);
  EXPECT_EQ(t.Row(3).substr(0, 21), "Datei wird geladen...");
  EXPECT_EQ(t.At(3, 1).fg, kLightCyan);
  EXPECT_EQ(t.At(3, 1).bg, kBlue);
  EXPECT_EQ(t.At(10, 1).bg, kBlack) << "the frame's work area";

  // Record numbers start at 1, so record 10 begins at byte 9 * 512 = 4608.
  ASSERT_TRUE(db.ReadRecord(10));
  EXPECT_EQ(db.record, users.substr(9 * 512, 512));
}

TEST_F(DatabaseTest, WorkingCopyReplacesAnOlderOne) {
  const std::string users = UserFile(3);
  dir.Write("MAILBOX/users.qdv", users);
  // The old copy is longer than the new one (5000 bytes against 3 * 512 = 1536): a copy written
  // over it without cutting it off would keep a tail and count nine records.
  dir.Write("MAILBOX/2users.qdv", std::string(5000, 'x'));
  ASSERT_TRUE(Open(DatabaseKind::kUsers));
  EXPECT_EQ(dir.Read("MAILBOX/2users.qdv"), users);
  EXPECT_EQ(db.recordCount, 3);
}

TEST_F(DatabaseTest, ChangesGoIntoTheWorkingCopyOnly) {
  const std::string users = UserFile(4);
  dir.Write("MAILBOX/users.qdv", users);
  ASSERT_TRUE(Open(DatabaseKind::kUsers));
  ASSERT_TRUE(db.ReadRecord(3));
  // Only the 15 bytes from offset 7 change. In the file that is 2 * 512 + 7 = 1031 for record 3,
  // where the expected text below is changed too.
  Place(db.record, 7, Padded("Otto", 15));
  ASSERT_TRUE(db.WriteRecord(3));
  EXPECT_EQ(dir.Read("MAILBOX/users.qdv"), users);
  std::string expected = users;
  Place(expected, 2 * 512 + 7, Padded("Otto", 15));
  EXPECT_EQ(dir.Read("MAILBOX/2users.qdv"), expected);
}

// What F10 reports comes from the records written since the last save as they stand in the
// working copy: a record written back as it was counts as neither, one erased and edited as
// erased. The writes lie around and across the runs the count reads the copy in (512 user
// records each), with a block of 500 erased records in between.
TEST_F(DatabaseTest, CountOfWrittenRecordsOverAFileOfManyRuns) {
  enum class Write { kBack, kRename, kErase, kEraseThenRestore, kRenameThenErase, kEraseAgain };
  // Only the first 375 bytes are blanked. The closing bytes set at offset 500 stay, so a record
  // has to count as erased although its end is not empty.
  const std::string erased(375, '\0');
  std::string users = UserFile(1500);
  Place(users, 1023 * 512, erased);  // record 1024 is erased in the mailbox's file already
  dir.Write("MAILBOX/users.qdv", users);
  ASSERT_TRUE(Open(DatabaseKind::kUsers));
  // The numbers sit on the edges of the runs: 512 ends the first and 513 begins the second, 1024
  // ends the second and 1025 begins the third, and 1500 is the last record of the file.
  const std::vector<std::pair<std::int64_t, Write>> writes = {{2, Write::kRename},
                                                              {511, Write::kBack},
                                                              {512, Write::kErase},
                                                              {513, Write::kRename},
                                                              {514, Write::kEraseThenRestore},
                                                              {1024, Write::kEraseAgain},
                                                              {1025, Write::kRenameThenErase},
                                                              {1499, Write::kBack},
                                                              {1500, Write::kErase}};
  // Reads the record before placing the bytes, so what lies outside them is written back as it
  // stood in the copy. A failed ASSERT leaves only this lambda; the loops around it go on.
  auto write = [&](std::int64_t n, std::string_view bytes, std::size_t at) {
    ASSERT_TRUE(db.ReadRecord(n));
    Place(db.record, at, bytes);
    ASSERT_TRUE(db.WriteRecord(n));
  };
  for (const auto& [n, what] : writes) {
    // The record as the mailbox's file holds it, for writing back or restoring after an erasure.
    const std::string as = users.substr((n - 1) * 512, 512);
    switch (what) {
      case Write::kBack:
        write(n, as, 0);
        break;
      case Write::kRename:
        write(n, Padded("Otto", 15), 7);
        break;
      case Write::kErase:
      case Write::kEraseAgain:
        write(n, erased, 0);
        break;
      case Write::kEraseThenRestore:
        write(n, erased, 0);
        write(n, as, 0);
        break;
      case Write::kRenameThenErase:
        write(n, Padded("Otto", 15), 7);
        write(n, erased, 0);
        break;
    }
  }
  // 600 to 1099 are 500 records; 1024 and 1025 keep what the table did to them, so the block adds
  // 498.
  for (std::int64_t n = 600; n < 1100; ++n) {
    if (n != 1024 && n != 1025) write(n, erased, 0);
  }
  const WrittenChanges changes = CountWrittenChanges(db, 0);
  // Of the nine records in the table, 511, 514 and 1499 end as they began and 1024 was erased
  // before the opening. That leaves two renamed and three erased, and the block brings the erased
  // to 501.
  EXPECT_EQ(changes.changed, 2);           // 2, 513
  EXPECT_EQ(changes.erased, 2 + 1 + 498);  // 512, 1500; 1025; the block without 1024, 1025
}

TEST_F(DatabaseTest, NamesMatchWithoutRegardToCase) {
  const std::string boxes(3 * 256, 'b');
  // The configured path says MAILBOX and the directory is Mailbox, so both the directory and the
  // file must be found in another case. The copy belongs into the directory found, under the
  // lower-case name.
  dir.Write("Mailbox/HADR2.QDV", boxes);
  ASSERT_TRUE(Open(DatabaseKind::kBoxes));
  EXPECT_EQ(db.recordCount, 3);
  EXPECT_EQ(dir.Read("Mailbox/2hadr2.qdv"), boxes);
}

TEST_F(DatabaseTest, AddressAndBidFiles) {
  dir.Write("MAILBOX/hadr2.qdv", std::string(7 * 256, '\0'));
  dir.Write("MAILBOX/bids2.qdv", std::string(8 * 34, '\0'));
  ASSERT_TRUE(Open(DatabaseKind::kBoxes));
  EXPECT_EQ(db.recordCount, 7);
  EXPECT_EQ(db.firstShownRecord, 2);
  EXPECT_EQ(db.editableFieldCount, 5);
  EXPECT_EQ(db.file.recordLength(), 256);
  // Opens the second kind over the first without a Close in between: count, field count and record
  // length must all be those of the new file.
  ASSERT_TRUE(Open(DatabaseKind::kBids));
  EXPECT_EQ(db.recordCount, 8);
  EXPECT_EQ(db.editableFieldCount, 2);
  EXPECT_EQ(db.file.recordLength(), 34);
}

TEST_F(DatabaseTest, PartialLastRecordIsNotCountedAndItsBytesStay) {
  const std::string users = UserFile(10) + std::string(100, '\x77');
  dir.Write("MAILBOX/users.qdv", users);
  ASSERT_TRUE(Open(DatabaseKind::kUsers));
  EXPECT_EQ(db.recordCount, 10);
  // The read fails because the record is not whole, yet the 100 bytes that are there stand in
  // db.record. The write is refused, or it would fill the file up to an eleventh record.
  EXPECT_FALSE(db.ReadRecord(11));
  EXPECT_EQ(db.record.substr(0, 100), std::string(100, '\x77'));
  EXPECT_FALSE(db.WriteRecord(11));
  ASSERT_TRUE(db.ReadRecord(10));
  // Writing the last whole record must stop at byte 5120, where the 100 loose bytes begin.
  ASSERT_TRUE(db.WriteRecord(10));
  EXPECT_EQ(dir.Read("MAILBOX/2users.qdv"), users);
}

TEST_F(DatabaseTest, ReadingPastTheEndNeverGrowsTheFile) {
  const std::string bids(5 * 34, 'q');
  dir.Write("MAILBOX/bids2.qdv", bids);
  ASSERT_TRUE(Open(DatabaseKind::kBids));
  // 0 lies before the first record and 6 is the first past the end. The buffer comes back as 34
  // NULs, so nothing of a record read earlier can be taken for this one.
  for (std::int64_t n : {0, 6, 7, 1000}) {
    EXPECT_FALSE(db.ReadRecord(n)) << n;
    EXPECT_EQ(db.record, std::string(34, '\0')) << n;
    EXPECT_FALSE(db.WriteRecord(n)) << n;
  }
  // Compared after the Close, so that bytes written only on closing would show as well.
  db.Close();
  EXPECT_EQ(dir.Read("MAILBOX/2bids2.qdv"), bids);
}

TEST_F(DatabaseTest, OnlyRecordOne) {
  dir.Write("MAILBOX/users.qdv", UserFile(1));
  ASSERT_TRUE(Open(DatabaseKind::kUsers));
  // The first shown record lies past the last one: the file opens, but has nothing to show.
  EXPECT_EQ(db.recordCount, 1);
  EXPECT_EQ(db.firstShownRecord, 2);
}

TEST_F(DatabaseTest, MissingFile) {
  dir.MakeDir("MAILBOX");
  EXPECT_FALSE(Open(DatabaseKind::kUsers));
  EXPECT_EQ(t.Row(3).substr(0, 21), "Datei nicht gefunden.");
  EXPECT_EQ(t.app.footerNotice, "Datei nicht gefunden.");
  EXPECT_FALSE(dir.Exists("MAILBOX/2users.qdv"));
  EXPECT_FALSE(db.file.is_open());
}

TEST_F(DatabaseTest, CopyThatCannotBeMade) {
  // A directory under the working copy's name: the copy cannot take its place.
  dir.Write("MAILBOX/users.qdv", UserFile(2));
  // The directory is not empty, so it cannot be removed like an empty one to make room for the
  // copy.
  dir.MakeDir("MAILBOX/2users.qdv/inside");
  EXPECT_FALSE(Open(DatabaseKind::kUsers));
  EXPECT_EQ(t.app.footerNotice,
            "Arbeitskopie konnte nicht angelegt werden.\n2users.qdv nicht benutzt: keine Datei");
  EXPECT_FALSE(db.file.is_open());
  EXPECT_EQ(dir.Read("MAILBOX/users.qdv"), UserFile(2));
}

TEST_F(DatabaseTest, BoardWorkList) {
  std::string rows;
  // 126 characters and the line end make a row of 128 bytes. The loose "part" behind the fifth row
  // must not count as a sixth.
  for (int i = 0; i < 5; ++i) rows += Padded("row" + std::to_string(i), 126, ' ') + "\r\n";
  dir.Write("MAILBOX/temp/dpkr2.tmp", rows + "part");
  for (DatabaseKind kind :
       {DatabaseKind::kUserMail, DatabaseKind::kInfoMail, DatabaseKind::kTriggers}) {
    ASSERT_TRUE(Open(kind));
    EXPECT_EQ(db.fileName, "MAILBOX\\temp\\dpkr2.tmp");
    EXPECT_EQ(db.recordCount, 5);
    EXPECT_EQ(db.firstShownRecord, 1);
    EXPECT_EQ(db.editableFieldCount, 5);
    EXPECT_EQ(db.file.recordLength(), 128);
    EXPECT_FALSE(db.insideTriggerFile());
  }
  // The list is opened under its own name, so no file may appear that bears the copy's prefix
  // alone.
  EXPECT_FALSE(dir.Exists("MAILBOX/2"));
}

TEST_F(DatabaseTest, InsideATriggerFileTheLinkListIsOpenedToo) {
  std::string rows, links;
  for (int i = 1; i <= 3; ++i) {
    rows += Padded("row" + std::to_string(i), 126, ' ') + "\r\n";
    // A link row is 10 + 20 characters and the line end, 32 bytes, and row n belongs to row n of
    // the work list. One ReadRecord fetches both: for record 2 the row at byte 128 and the link at
    // byte 32.
    links += Padded(std::to_string(10 * i), 10) + Padded("rest" + std::to_string(i), 20) + "\r\n";
  }
  dir.Write("MAILBOX/temp/dpkr2.tmp", rows);
  dir.Write("MAILBOX/temp/dpkr4.tmp", links);
  // Having entered a trigger file is what makes the difference: the same kind opened at the top
  // level has five editable fields and no link list.
  t.app.board.Enter("U_DB0ABC");
  ASSERT_TRUE(Open(DatabaseKind::kTriggers));
  EXPECT_TRUE(db.insideTriggerFile());
  EXPECT_EQ(db.editableFieldCount, 1);
  EXPECT_EQ(db.recordCount, 3);
  ASSERT_TRUE(db.ReadRecord(2));
  EXPECT_EQ(db.record, rows.substr(128, 128));
  EXPECT_EQ(db.link, links.substr(32, 32));

  // dpkr4.tmp still lies in the directory, so its being there must not be enough to open it.
  EnterPath(t.app.board, "\\DL1ABC");
  ASSERT_TRUE(Open(DatabaseKind::kUserMail));
  EXPECT_FALSE(db.insideTriggerFile()) << "only the trigger database has a link list";
  EXPECT_EQ(db.editableFieldCount, 5);
}

// The scan removes a work list it could not write; an empty database in its place would
// be saved over the level's list.
TEST_F(DatabaseTest, MissingWorkListIsNotOpened) {
  dir.MakeDir("MAILBOX/temp");
  EXPECT_FALSE(Open(DatabaseKind::kInfoMail));
  EXPECT_EQ(t.app.footerNotice, "Arbeitsliste konnte nicht angelegt werden.");
  EXPECT_FALSE(dir.Exists("MAILBOX/temp/dpkr2.tmp"));
}

// The highest memory use of the process so far, which Linux gives in kilobytes. It never falls, so
// a test takes it before and after a step and looks at the growth.
long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST_F(DatabaseTest, HugeFilesAreCountedWithoutLoadingThem) {
  dir.Write("MAILBOX/temp/dpkr2.tmp", "");
  // 512 MB of work list, sparse on disk.
  std::filesystem::resize_file(
      (std::filesystem::path(dir.Host("MAILBOX/temp")) / "dpkr2.tmp").string(),
      std::uintmax_t{512} << 20);
  const long before = PeakResidentKilobytes();
  ASSERT_TRUE(Open(DatabaseKind::kUserMail));
  EXPECT_EQ(db.recordCount, (std::int64_t{512} << 20) / 128);
  // Reading the last of the 4,194,304 records makes the file go to its far end; the growth allowed
  // is 16 MB against a file of 512.
  ASSERT_TRUE(db.ReadRecord(db.recordCount));
  EXPECT_LT(PeakResidentKilobytes() - before, 16 * 1024);
}

TEST_F(DatabaseTest, LargeWorkingCopyIsCopiedInPieces) {
  dir.Write("MAILBOX/users.qdv", "");
  std::filesystem::resize_file((std::filesystem::path(dir.Host("MAILBOX")) / "users.qdv").string(),
                               std::uintmax_t{48} << 20);
  const long before = PeakResidentKilobytes();
  ASSERT_TRUE(Open(DatabaseKind::kUsers));
  EXPECT_EQ(db.recordCount, (std::int64_t{48} << 20) / 512);
  // A third of the file's 48 MB: holding the whole file in memory while copying would go past it.
  EXPECT_LT(PeakResidentKilobytes() - before, 16 * 1024);
  EXPECT_EQ(std::filesystem::file_size(dir.Host("MAILBOX/2users.qdv")), std::uintmax_t{48} << 20);
}

}  // namespace
}  // namespace dk
