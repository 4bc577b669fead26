// An import taken back through the undo store of the mailbox directory, and that taken back
// in turn, on a board of a mailbox in a temporary directory. The store is POSIX's alone.
#include "mailops/import_undo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "mailops/board_fixture.h"
#include "mailops/import_mail.h"
#include "mailops/purge_manifest.h"
#include "mailops/purge_undo.h"
#include "platform/fault_injection.h"
#include "platform/undo_store.h"

namespace dk {
namespace {

using testing::BoardFixture;
using testing::ListLine;

// 2026-03-05 09:07:45: the import's slot gives the mail file 63593V0.
constexpr LocalTime kSlotTime{2026, 3, 5, 9, 7, 45};

struct ImportFixture : BoardFixture {
  ImportFixture() { t.clock.now = kSlotTime; }

  // Chooses ASCII and types the file name.
  std::optional<Next> ImportAscii(std::string_view name) {
    t.console.PressScan(kScanDown);
    t.console.PressScan(kScanDown);
    t.console.Press(kEnter);
    t.console.Type(name);
    t.console.Press(kEnter);
    return ImportMail(state.console, state.clock, state.config, state.init, state.remembered,
                      state);
  }
};

// What the import of the one-byte file a.txt in the slot of kSlotTime appends to the list.
const std::string kImportedLine =
    "63593V0<DL1ABC>TEST    ~      @DL1ABC$635DL1ABC3V0# 31%!#!!\"|P!!!!!!!!!!!!!!!-" +
    testing::Padded("a.txt", 48, ' ') + "\r\n";

// A board with one mail, a.txt imported into it, and the store of the mailbox directory box.
struct ImportedBoard : ImportFixture {
  std::string first = ListLine{.fileName = "5AB1230"}.Bytes();
  std::string mail;  // the imported mail file

  // `first` empty: the board has no list, the import makes it.
  explicit ImportedBoard(bool withFirst = true) {
    if (!withFirst) first.clear();
    dir.Write("a.txt", "x");
    ShowBoard(first.empty() ? std::vector<std::string>{} : std::vector<std::string>{first});
    EXPECT_EQ(ImportAscii("a.txt"), Next::RunMenuChoice);
    mail = dir.Read(Board("63593V0"));
  }

  // The import's note, the one entry of the store.
  UndoEntry Noted() {
    const std::vector<UndoEntry> entries = Entries();
    EXPECT_EQ(entries.size(), 1u);
    return entries.empty() ? UndoEntry{} : entries[0];
  }

  std::vector<UndoEntry> Entries() {
    UndoStore store;
    if (!store.Open("box", false, nullptr)) return {};
    return store.Entries();
  }
};

// The import is noted without a version, filed under the board's list: its mail file and the
// line as it appended it.
TEST(ImportUndo, TheImportIsNotedWithItsMailFileAndLine) {
  ImportedBoard f;
  ASSERT_EQ(f.dir.Read(f.Board("LIST.QDV")), f.first + kImportedLine);
  const std::vector<UndoEntry> entries = f.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].database, "U+TEST+LIST.QDV");
  EXPECT_EQ(entries[0].versionName, "");
  ImportManifest manifest;
  ASSERT_TRUE(ParseImportManifest(entries[0].manifest, manifest)) << entries[0].manifest;
  EXPECT_EQ(manifest.mailFile, "63593V0");
  EXPECT_EQ(manifest.line, kImportedLine);
  EXPECT_EQ(manifest.file, "U+TEST+LIST.QDV");
  EXPECT_EQ(ImportSummary(manifest), "import: 63593V0 (a.txt)");
  EXPECT_TRUE(f.state.savedNotice().empty()) << f.state.savedNotice();
}

// Taken back, the line leaves the list and the mail file goes into the store; the mailbox's
// own lines stay byte for byte, a line it appended after the import too. Taken back in turn,
// line and file come back in their places.
TEST(ImportUndo, UndoTakesOutLineAndFileAndItsUndoPutsThemBack) {
  ImportedBoard f;
  const std::string appended = ListLine{.fileName = "7CD4560"}.Bytes() + "\x1a";
  f.dir.Write(f.Board("LIST.QDV"), f.dir.Read(f.Board("LIST.QDV")) + appended);

  const ImportUndoResult undo = UndoImportOperation("box", "box\\USER\\TEST", f.Noted());
  ASSERT_TRUE(undo.done) << undo.notice;
  EXPECT_FALSE(undo.nothingToDo);
  EXPECT_TRUE(undo.fileMoved);
  EXPECT_EQ(undo.notice, "");
  EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")), f.first + appended);
  EXPECT_FALSE(f.dir.Exists(f.Board("63593V0")));
  const std::vector<UndoEntry> entries = f.Entries();
  ASSERT_EQ(entries.size(), 2u);
  ASSERT_TRUE(IsPurgeEntry(entries[0])) << entries[0].manifest;
  EXPECT_EQ(f.dir.Read("box/.dkundo/" + entries[0].entryName + "/+63593V0"), f.mail);

  const PurgeUndoResult back = UndoPurgeOperation("box", "box\\USER\\TEST", entries[0]);
  ASSERT_TRUE(back.done) << back.notice;
  EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")), f.first + kImportedLine + appended);
  EXPECT_EQ(f.dir.Read(f.Board("63593V0")), f.mail);
}

// An import that made the board's list: taken back, the list goes with its one line, and
// taking that back makes it anew.
TEST(ImportUndo, AnImportThatMadeTheListIsTakenBackAndPutBack) {
  ImportedBoard f(false);
  ASSERT_EQ(f.dir.Read(f.Board("list.qdv")), kImportedLine);
  const ImportUndoResult undo = UndoImportOperation("box", "box\\USER\\TEST", f.Noted());
  ASSERT_TRUE(undo.done) << undo.notice;
  EXPECT_TRUE(undo.fileMoved);
  EXPECT_FALSE(f.dir.Exists(f.Board("list.qdv")));
  EXPECT_FALSE(f.dir.Exists(f.Board("63593V0")));
  const std::vector<UndoEntry> entries = f.Entries();
  ASSERT_EQ(entries.size(), 2u);
  const PurgeUndoResult back = UndoPurgeOperation("box", "box\\USER\\TEST", entries[0]);
  ASSERT_TRUE(back.done) << back.notice;
  // Made anew under the name the purge's undo gives a list, found as DOS names are.
  EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")), kImportedLine);
  EXPECT_EQ(f.dir.Read(f.Board("63593V0")), f.mail);
}

// A line of the mail file that the mailbox changed since stays, and so does its file; one the
// mailbox took out with its file leaves nothing to do.
TEST(ImportUndo, ALineTheMailboxChangedStaysAndOneItTookOutLeavesNothingToDo) {
  {
    ImportedBoard f;
    std::string changed = kImportedLine;
    changed[14] = 'E';  // the mailbox marked it erased
    f.dir.Write(f.Board("LIST.QDV"), f.first + changed);
    const ImportUndoResult undo = UndoImportOperation("box", "box\\USER\\TEST", f.Noted());
    EXPECT_FALSE(undo.done);
    EXPECT_EQ(undo.left, "63593V0");
    EXPECT_EQ(undo.notice, "Zeile von 63593V0 seither von der Mailbox ge\x84ndert");
    EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")), f.first + changed);
    EXPECT_EQ(f.dir.Read(f.Board("63593V0")), f.mail);
    EXPECT_EQ(f.Entries().size(), 1u);
  }
  {
    ImportedBoard f;
    f.dir.Write(f.Board("LIST.QDV"), f.first);
    std::filesystem::remove(f.dir.Host(f.Board("63593V0")));
    const ImportUndoResult undo = UndoImportOperation("box", "box\\USER\\TEST", f.Noted());
    EXPECT_TRUE(undo.done);
    EXPECT_TRUE(undo.nothingToDo);
    EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")), f.first);
    EXPECT_EQ(f.Entries().size(), 1u);
  }
}

// A store that cannot be had (a file in its place) never stops the import: line and mail file
// are written, and the footer says that nothing was kept.
TEST(ImportUndo, ANoteThatCannotBeKeptDoesNotStopTheImport) {
  ImportFixture f;
  f.dir.Write("box/.dkundo", "no directory");
  f.dir.Write("a.txt", "x");
  const std::string first = ListLine{.fileName = "5AB1230"}.Bytes();
  f.ShowBoard({first});
  EXPECT_EQ(f.ImportAscii("a.txt"), Next::RunMenuChoice);
  EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")), first + kImportedLine);
  EXPECT_TRUE(f.dir.Exists(f.Board("63593V0")));
  EXPECT_TRUE(f.state.savedNotice().starts_with("keine Version behalten ("))
      << f.state.savedNotice();
  EXPECT_EQ(f.dir.Read("box/.dkundo"), "no directory");
}

// The disk fills up at each step of an undo in turn: the list is the import's or the one
// without its line, and the mail file is in the board or in the store, never lost. Where
// the line is out, the file is in the store or, with no version kept, still in the board.
TEST(ImportUndo, AFullDiskAtAnyStepOfTheUndoLosesNoMail) {
  std::int64_t total = 0;
  int leftInBoard = 0;  // steps where the line went but no version could be kept
  for (std::int64_t k = 1; k == 1 || k <= total + 1; ++k) {
    ImportedBoard f;
    const UndoEntry noted = f.Noted();
    ResetFileChanges();
    if (k > 1) FailWritesFromFileChange(k - 1);
    const ImportUndoResult undo = UndoImportOperation("box", "box\\USER\\TEST", noted);
    if (k == 1) total = FileChangesCounted();
    ResetFileChanges();
    const std::string list = f.dir.Read(f.Board("LIST.QDV"));
    ASSERT_TRUE(list == f.first || list == f.first + kImportedLine) << k;
    EXPECT_EQ(undo.done, list == f.first) << k << " " << undo.notice;
    const bool inBoard = f.dir.Exists(f.Board("63593V0"));
    std::size_t inStore = 0;
    for (const UndoEntry& entry : f.Entries()) {
      const std::string kept = "box/.dkundo/" + entry.entryName + "/+63593V0";
      if (!f.dir.Exists(kept)) continue;
      ++inStore;
      EXPECT_EQ(f.dir.Read(kept), f.mail) << k;
    }
    EXPECT_EQ((inBoard ? 1u : 0u) + inStore, 1u) << k;
    if (inBoard) {
      EXPECT_EQ(f.dir.Read(f.Board("63593V0")), f.mail) << k;
    }
    if (list == f.first + kImportedLine) {
      EXPECT_TRUE(inBoard) << k;
    } else if (inBoard) {
      ++leftInBoard;
      EXPECT_NE(undo.notice.find("im Board: 63593V0"), std::string::npos) << k << undo.notice;
    }
  }
  EXPECT_GT(total, 3);
  EXPECT_GT(leftInBoard, 0);
}

// The mailbox marks the imported line erased at each step of an undo in turn, rewriting its
// list: a line changed before the undo's last look stays as the mailbox changed it, with its
// file, and is named; only a line the undo took out already is gone, its file in the store.
TEST(ImportUndo, ALineTheMailboxChangesAtAnyStepOfTheUndoStays) {
  std::string changed = kImportedLine;
  changed[14] = 'E';
  std::int64_t total = 0;
  for (std::int64_t k = 0; k == 0 || k <= total; ++k) {
    ImportedBoard f;
    const UndoEntry noted = f.Noted();
    const std::string listHost = f.dir.Host(f.Board("LIST.QDV"));
    ResetFileChanges();
    if (k > 0) {
      RunBeforeFileChanges([&](std::int64_t n) {
        if (n != k) return;
        const std::string now = f.dir.Read(f.Board("LIST.QDV"));
        if (now == f.first + kImportedLine) f.dir.Write(f.Board("LIST.QDV"), f.first + changed);
      });
    }
    const ImportUndoResult undo = UndoImportOperation("box", "box\\USER\\TEST", noted);
    if (k == 0) total = FileChangesCounted();
    ResetFileChanges();
    const std::string list = f.dir.Read(f.Board("LIST.QDV"));
    if (list == f.first) {
      EXPECT_TRUE(undo.done) << k;
      EXPECT_FALSE(f.dir.Exists(f.Board("63593V0"))) << k;
      // What it took out is the line as the import wrote it, not as the mailbox changed it.
      const std::vector<UndoEntry> entries = f.Entries();
      PurgeManifest taken;
      ASSERT_EQ(entries.size(), 2u) << k;
      ASSERT_TRUE(ParsePurgeManifest(entries[0].manifest, taken)) << k;
      ASSERT_EQ(taken.lines.size(), 1u) << k;
      EXPECT_EQ(taken.lines[0].line, kImportedLine) << k;
    } else {
      EXPECT_EQ(list, f.first + changed) << k;
      EXPECT_FALSE(undo.done) << k;
      EXPECT_EQ(undo.left, "63593V0") << k;
      EXPECT_EQ(f.dir.Read(f.Board("63593V0")), f.mail) << k;
    }
  }
  EXPECT_GT(total, 3);
}

}  // namespace
}  // namespace dk
