/*
 * Exercises the note that is kept beside a working copy and names the records changed in it. Two
 * tests write notes directly, one comparing the exact bytes and one cutting an entry short before
 * resuming and reading back. The last drives the user list with queued keys and compares copy and
 * note before each file change, because an entry must be on disk before its record changes.
 */
#include "db/working_note.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fault_injection.h"
#include "platform/working_files.h"
#include "support/browser_fixture.h"

namespace dk {
namespace {

using testing::Mailbox;
using testing::UserFile;

// Pads to 63 characters, so that with the newline a line is 64 bytes.
std::string Line(std::string text) {
  text.resize(63, ' ');
  return text + "\n";
}

TEST(WorkingNote, HeadAndEntriesAreLinesOfSixtyFourBytes) {
  testing::TempDir dir;
  dir.Write("copy", "x");
  const FileStamp base{0x21, 0x2f, 5120, 0x1234, 0x5678};
  WorkingNote note;
  ASSERT_TRUE(note.Start("note.dkn", NoteHead{FileStamp{7, 9}, base, 5120}));
  ASSERT_TRUE(note.Add(3, WrittenRecord{0xabcdef, 0x42}));
  note.Close();
  // Numbers are written as 16 hex digits, so 5120 appears as 1400. The C line holds the copy's
  // stamp and the copied length, B and T together the five numbers of the base, and R the record
  // number with its two old hashes.
  EXPECT_EQ(dir.Read("note.dkn"), Line("DKNOTE 1") +
                                      Line("C 0000000000000007 0000000000000009 0000000000001400") +
                                      Line("B 0000000000000021 000000000000002f 0000000000001400") +
                                      Line("T 0000000000001234 0000000000005678") +
                                      Line("R 0000000000000003 0000000000abcdef 0000000000000042"));
}

TEST(WorkingNote, IsReadBackForItsCopyAloneAndAPartialEntryIsNone) {
  testing::TempDir dir;
  WorkingNote note;
  ASSERT_TRUE(note.Start("note.dkn", NoteHead{FileStamp{7, 9}, std::nullopt, 512}));
  ASSERT_TRUE(note.Add(5, WrittenRecord{1, 2}));
  ASSERT_TRUE(note.Add(6, WrittenRecord{5, 6}));
  note.Close();
  // The entry of record 6 was under way when the run ended: record 6 was not written.
  std::filesystem::resize_file(dir.Host("note.dkn"), 5 * 64 + 20);
  // Resuming has to drop those 20 bytes; otherwise the entry of record 7 would not start on a
  // multiple of 64 and could not be read back.
  ASSERT_TRUE(note.Resume("note.dkn"));
  ASSERT_TRUE(note.Add(7, WrittenRecord{3, 4}));
  note.Close();

  const std::optional<LeftNote> left = ReadWorkingNote("note.dkn", FileStamp{7, 9});
  ASSERT_TRUE(left.has_value());
  EXPECT_FALSE(left->head.base.has_value());
  EXPECT_EQ(left->head.copiedLength, 512u);
  ASSERT_EQ(left->writes.size(), 2u);
  ASSERT_TRUE(left->writes.Find(5));
  EXPECT_FALSE(left->writes.Find(6));
  ASSERT_TRUE(left->writes.Find(7));
  EXPECT_EQ(left->writes.Find(7)->oldHash, 3u);
  EXPECT_EQ(left->writes.Find(7)->oldKeyHash, 4u);

  EXPECT_FALSE(ReadWorkingNote("note.dkn", FileStamp{7, 10}).has_value());  // another copy
  EXPECT_FALSE(ReadWorkingNote("none.dkn", FileStamp{7, 9}).has_value());
}

// Before every change the tool makes to the files while the sysop erases and edits, every
// record of the copy that differs from the file it was copied of has its entry: whenever
// the run ends, its note names all the sysop wrote.
TEST(WorkingNote, EveryWrittenRecordHasItsEntryBeforeItChanges) {
  Mailbox m;
  const std::string file = UserFile(12);
  m.dir.Write("MB/users.qdv", file);
  int checked = 0;
  // The hook sees the files just as a run ending at this moment would leave them. It holds
  // references to locals of this test, so it must not be called after the test returns.
  RunBeforeFileChanges([&](std::int64_t) {
    const std::optional<FileStamp> copy = StampOf("MB\\2users.qdv");
    const std::optional<LeftNote> note =
        copy ? ReadWorkingNote("MB\\2users.dkn", *copy) : std::nullopt;
    // Before there is a copy with a matching note there is nothing to compare, and the call is not
    // counted.
    if (!note) return;
    const std::string bytes = m.dir.Read("MB/2users.qdv");
    for (std::int64_t n = 2; n <= 12; ++n) {
      // Records count from 1, so record 2 starts at byte 512.
      const std::size_t at = static_cast<std::size_t>(n - 1) * 512;
      if (bytes.compare(at, 512, file, at, 512) != 0) {
        EXPECT_TRUE(note->writes.Wrote(n)) << n;
      }
    }
    ++checked;
  });
  for (int i = 0; i < 4; ++i) {
    m.t.console.PressScan(kScanDelete);
    m.t.console.PressScan(kScanDown);
  }
  m.t.console.PressScan(kScanInsert);
  m.t.console.PressScan(kScanInsert);
  m.t.console.Press(kEnter);
  m.t.console.PressScan(kScanDown);
  m.t.console.Press(kEnter);
  m.t.console.Type("Uli");
  m.t.console.Press(kEnter);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  ResetFileChanges();
  DeleteWorkingFiles();
  // The hook returns early without a note, so this count proves that comparisons took place at
  // all.
  EXPECT_GT(checked, 6);
}

}  // namespace
}  // namespace dk
