/*
 * Draws and edits one board record in the detail view, then compares screen cells, record bytes
 * and editor launches with expected values. A test writes its list or trigger file into the
 * fixture's tree first, because DetailBoard::Open scans the boards, loads the level and decodes
 * one record from those files. Keys are queued on the scripted console before the call that
 * consumes them. Stored edits are read back from the loaded database through Field, and editor
 * launches from the list of calls the runner keeps.
 */
#include "browser/list_detail_view.h"

#include <gtest/gtest.h>

#include "boards/board_scan.h"
#include "browser/handle_key.h"
#include "browser/load_database.h"
#include "db/database.h"
#include "platform/dos_path.h"
#include "support/board_tree.h"

namespace dk {
namespace {

using testing::BoardTree;
using testing::ListLine;
using testing::SizeChars;

// A test writes its files and sets the editor command, calls Open, and may use `state` from then
// on.
struct DetailBoard : BoardTree {
  // Empty until Open, since the session is built from the application's parts after the board scan
  // has run over them.
  std::optional<BrowserSession> state;

  // Opens the level and shows record `current` as the browser's cycle leaves it.
  void Open(DatabaseKind kind, const std::string& sub, std::int64_t current = 1) {
    Level(kind, sub);
    BoardScan(app.console, app.config, app.init, app.board, ChosenDatabase(app));
    state.emplace(app.console, app.clock, app.runner, app.config, app.init, app.board, app.browser,
                  app.remembered, app.footerNotice);
    // ASSERT_TRUE returns from the function it stands in, which is why Open has to be void.
    ASSERT_TRUE(LoadDatabase(app.console, app.config, app.board, ChosenDatabase(app),
                             app.footerNotice, state->db));
    // Comes after the load because recordCount is filled in there.
    state->ResetMarks(state->db.recordCount);
    app.browser.currentRecord = current;
    state->ReadAndDecode(current);
  }
  // Reads record n afresh and cuts `width` bytes at `offset`, counted from 0. Afterwards db.record
  // holds record n, whichever record the cursor is on.
  std::string Field(std::int64_t n, int offset, int width) {
    state->db.ReadRecord(n);
    return state->db.record.substr(offset, width);
  }
  std::string Text(int row, int col, int width) const {
    return t.console.screen().Text(row, col, width);
  }
};

// Fixed values throughout, so that a test changes just the field it is about.
ListLine UserMail(std::string fileName) {
  ListLine m;
  m.fileName = fileName;
  m.from = "DL1ABC";
  m.atBbs = "DB0XYZ";
  m.bid = "1000001DB0XY";
  m.size = SizeChars(12345);
  m.flags = "!\"!7!!!!!!!!!!#";
  m.title = "Hallo Welt";
  return m;
}

void WriteUserBoard(BoardTree& b, int mails) {
  std::vector<ListLine> list;
  // Record n gets the file name 1000000 + n, so record 1 is mail 1000001.
  for (int i = 1; i <= mails; ++i) list.push_back(UserMail(std::to_string(1000000 + i)));
  b.dir.Write("BOX/USER/DL1ABC/LIST.QDV", BoardTree::Lines(list));
}

TEST(DrawListDetailView, MailRowFieldsFlagsAndFileValues) {
  DetailBoard b;
  WriteUserBoard(b, 1);
  b.Open(DatabaseKind::kUserMail, "\\DL1ABC");
  // The rows start at screen row 5, so field 3 puts the X on row 5 + 3 - 1 = 7, the @ row.
  b.app.browser.fieldCursor = 3;
  DrawListDetailView(*b.state);

  EXPECT_EQ(b.Text(5, 1, 15), "  Mail      : 1");
  EXPECT_EQ(b.Text(6, 1, 20), "  Call      : DL1ABC");
  EXPECT_EQ(b.Text(7, 1, 20), "X @         : DB0XYZ");
  EXPECT_EQ(b.Text(8, 1, 24), "  Titel     : Hallo Welt");
  EXPECT_EQ(b.Text(9, 1, 26), "  BID       : 1000001DB0XY");
  EXPECT_EQ(b.Text(10, 1, 20), std::string(20, ' '));
  EXPECT_EQ(b.Text(11, 1, 21), "  Dateiname : 1000001");
  // 12345 bytes get the short form 12k in brackets; the 999 bytes of the next test get none.
  EXPECT_EQ(b.Text(12, 1, 24), "  Bytes     : 12345(12k)");
  EXPECT_EQ(b.Text(5, 59, 15), "!\"!7!!!!!!!!!!#");
  EXPECT_EQ(b.t.At(5, 3).fg, kBrown);
  EXPECT_EQ(b.t.At(11, 3).fg, kGreen);
  EXPECT_EQ(b.t.At(7, 1), (Cell{'X', kGreen, kBlack}));
}

TEST(DrawListDetailView, SmallMailShowsItsBytesOnce) {
  DetailBoard b;
  ListLine m = UserMail("1000001");
  m.size = SizeChars(999);
  b.dir.Write("BOX/USER/DL1ABC/LIST.QDV", m.Bytes());
  b.Open(DatabaseKind::kUserMail, "\\DL1ABC");
  DrawListDetailView(*b.state);
  EXPECT_EQ(b.Text(12, 1, 20), "  Bytes     : 999   ");
}

TEST(DrawListDetailView, TheboxRowShowsItsMailbox) {
  DetailBoard b;
  // The line has no mail number or title, so the rows close up: Call moves to row 5 and the blank
  // row to 8. The BID is shown without its leading $.
  b.dir.Write("BOX/FWD/M_DB0XYZ.QDV", "M @ THEBOX < DL1ABC $BID1 DB0AAA.DEU rest\r\n");
  b.Open(DatabaseKind::kTriggers, "\\M_DB0XYZ");
  DrawListDetailView(*b.state);
  EXPECT_EQ(b.Text(5, 1, 20), "X Call      : DL1ABC");
  EXPECT_EQ(b.Text(6, 1, 24), "  Mailbox   : DB0AAA.DEU");
  EXPECT_EQ(b.Text(7, 1, 18), "  BID       : BID1");
  EXPECT_EQ(b.Text(8, 1, 20), std::string(20, ' '));
  EXPECT_EQ(b.Text(9, 1, 15), "  Dateiname : M");
}

TEST(EditListDetailField, CallIsStoredInUpperCaseIntoMarkedMailsToo) {
  DetailBoard b;
  WriteUserBoard(b, 3);
  b.Open(DatabaseKind::kUserMail, "\\DL1ABC");
  // Record 1 is edited because the cursor is on it, record 3 because of its mark; record 2 has
  // neither and must keep DL1ABC.
  b.state->Mark(3, 0);
  b.app.browser.fieldCursor = 2;
  b.t.console.Type("dl9zzz");
  b.t.console.Press(kEnter);
  EditListDetailField(*b.state);

  EXPECT_EQ(b.Field(1, 8, 6), "DL9ZZZ");
  EXPECT_EQ(b.Field(2, 8, 6), "DL1ABC");
  EXPECT_EQ(b.Field(3, 8, 6), "DL9ZZZ");
  EXPECT_EQ(b.state->view.callText, "DL9ZZZ");
  EXPECT_TRUE(b.state->redrawRequested);
}

TEST(EditListDetailField, InfoMailCallTakesEightCharactersAndStoresSix) {
  DetailBoard b;
  ListLine m = UserMail("1000001");
  m.mailType = 'B';
  b.dir.Write("BOX/INFO/TECH/LIST.QDV", m.Bytes());
  b.Open(DatabaseKind::kInfoMail, "\\TECH");
  b.app.browser.fieldCursor = 2;
  // Eight letters are entered, but the call field at offset 8 is six bytes wide, so db0abcde ends
  // up as DB0ABC.
  b.t.console.Type("db0abcde");
  b.t.console.Press(kEnter);
  EditListDetailField(*b.state);
  EXPECT_EQ(b.Field(1, 8, 6), "DB0ABC");
}

TEST(EditListDetailField, TitleAndBidAreStoredAsEntered) {
  DetailBoard b;
  WriteUserBoard(b, 1);
  b.Open(DatabaseKind::kUserMail, "\\DL1ABC");
  b.app.browser.fieldCursor = 4;
  // Insert makes the typed text push the old title to the right; without it "Re: " would overwrite
  // "Hall".
  b.t.console.PressScan(kScanInsert);
  b.t.console.Type("Re: ");
  b.t.console.Press(kEnter);
  EditListDetailField(*b.state);
  EXPECT_EQ(b.Field(1, 78, 48), testing::Padded("Re: Hallo Welt", 48, ' '));

  b.app.browser.fieldCursor = 5;
  // Insert is not pressed again, so three letters replace the first three of 1000001DB0XY, and
  // their lower case is kept.
  b.t.console.Type("abc");
  b.t.console.Press(kEnter);
  EditListDetailField(*b.state);
  EXPECT_EQ(b.Field(1, 38, 12), "abc0001DB0XY");
}

TEST(EditListDetailField, MailRowOpensTheMailFileAndStoresNothing) {
  DetailBoard b;
  WriteUserBoard(b, 1);
  // The command is split at the blank, so the runner must get the program, -w and the mail's host
  // path as three arguments.
  b.app.config.editorCommand = "edit -w";
  b.Open(DatabaseKind::kUserMail, "\\DL1ABC");
  const std::string before = b.WorkList();
  b.app.browser.fieldCursor = 1;
  EditListDetailField(*b.state);
  ASSERT_EQ(b.t.runner.calls.size(), 1u);
  EXPECT_EQ(b.t.runner.calls[0],
            (std::vector<std::string>{"edit", "-w", ToHostPath("BOX\\USER\\DL1ABC\\1000001")}));
  EXPECT_EQ(b.WorkList(), before);
  EXPECT_FALSE(b.state->redrawRequested);
}

TEST(EditListDetailField, NameThatLeavesTheBoardOpensNothing) {
  DetailBoard b;
  // From BOX\USER\DL1ABC two steps up lead to BOX, so this name would mean BOX\x, outside the
  // board.
  ListLine m = UserMail("..\\..\\x");
  m.afterName = ' ';
  b.dir.Write("BOX/USER/DL1ABC/LIST.QDV", m.Bytes());
  b.app.config.editorCommand = "edit";
  b.Open(DatabaseKind::kUserMail, "\\DL1ABC");
  b.app.browser.fieldCursor = 1;
  EditListDetailField(*b.state);
  EXPECT_TRUE(b.t.runner.calls.empty());
}

TEST(EditListDetailField, F4OnAMailWhoseNameIsAPathOpensNothing) {
  DetailBoard b;
  b.dir.Write("BOX/USER/DL1ABC/LIST.QDV", UserMail("1\\..\\x").Bytes());
  b.app.config.editorCommand = "edit";
  b.Open(DatabaseKind::kUserMail, "\\DL1ABC");
  // A row not taken for a mail might leave the call list empty too; this makes sure that it is the
  // name that is refused.
  ASSERT_TRUE(b.state->view.isMail);
  b.app.browser.detailMode = DetailMode::kDetail;
  b.t.console.PressScan(kScanF4);
  HandleKey(*b.state);
  EXPECT_TRUE(b.t.runner.calls.empty());
}

TEST(EditListDetailField, TriggerRowOpensItsMailFile) {
  DetailBoard b;
  b.dir.Write("BOX/bulletin.qdv", "TECH\r\n");
  ListLine m = UserMail("1000001");
  m.to = "TECH";
  ListLine other = UserMail("..\\..\\x");
  b.dir.Write("BOX/INFO/TECH/LIST.QDV", BoardTree::Lines({m, other}));
  // A trigger line gives board/name and size. Board TECH is found below INFO, so the first line
  // leads to BOX\INFO\TECH\1000001.
  b.dir.Write("BOX/FWD/I_DB0XYZ.QDV", "TECH/1000001 5\r\nTECH/..\\..\\x 5\r\n");
  b.app.config.editorCommand = "edit";
  b.Open(DatabaseKind::kTriggers, "\\I_DB0XYZ");
  EditListDetailField(*b.state);
  ASSERT_EQ(b.t.runner.calls.size(), 1u);
  EXPECT_EQ(b.t.runner.calls[0].back(), ToHostPath("BOX\\INFO\\TECH\\1000001"));

  // The call list is not cleared in between, so a size that stays 1 shows that the second line
  // opened nothing.
  b.app.browser.currentRecord = 2;
  b.state->ReadAndDecode(2);
  EditListDetailField(*b.state);
  EXPECT_EQ(b.t.runner.calls.size(), 1u);
}

}  // namespace
}  // namespace dk
