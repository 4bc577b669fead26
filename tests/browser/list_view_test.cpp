/*
 * Tests the list view in two parts: the arithmetic that keeps cursor and 15-row window inside the
 * records, and the text and colours drawn around and in the list. No database file is loaded;
 * Browser puts record count, first shown record and field count straight into a session, and a
 * test adds cursor, marks or detail mode before the call. Row texts are compared as whole
 * 80-character lines, so a column that shifts by one fails. Characters beyond ASCII are written as
 * CP437 bytes, with \xC4 as the horizontal line.
 */
#include "browser/list_view.h"

#include <gtest/gtest.h>

#include "app/main_screen.h"
#include "platform/cp437.h"
#include "support/board_steps.h"
#include "support/test_app.h"
#include "ui/screen_frame.h"

namespace dk {
namespace {

using testing::ChangeFound;
using testing::EnterDepth;
using testing::TestApp;

// A browser state over no file: the tests set the numbers the window rules work with.
struct Browser {
  // Must stay declared before `state`: members are initialised in this order, and the session is
  // made from t.app.
  TestApp t;
  BrowserSession state = SessionOf(t.app);
  Browser(DatabaseKind kind, std::int64_t count, std::int64_t first) {
    state.db.kind = kind;
    state.db.recordCount = count;
    state.db.firstShownRecord = first;
    state.db.editableFieldCount = 14;
  }
};

TEST(LastWindowRow, FifteenRowsOrTheRecordsShown) {
  // The result is the smaller of 14 and count - first, as a row index from 0: 100 - 2 = 98 gives
  // 14, 8 - 2 gives 6. With nothing to show it is -1, as in 1 - 2.
  struct Case {
    std::int64_t count, first;
    int expected;
  } cases[] = {
      {100, 2, 14}, {16, 2, 14}, {15, 2, 13}, {8, 2, 6}, {2, 2, 0},
      {1, 2, -1},   {0, 1, -1},  {15, 1, 14}, {3, 1, 2},
  };
  for (const Case& c : cases) {
    Browser b(DatabaseKind::kUsers, c.count, c.first);
    EXPECT_EQ(LastWindowRow(b.state), c.expected) << c.count << " records from " << c.first;
  }
}

TEST(ClampWindow, KeepsCursorAndWindowInsideTheFile) {
  // The window spans top to top + 14. A cursor on 17 therefore needs top 17 - 14 = 3, and the last
  // full window over 100 records starts at 100 - 14 = 86. With 8 records 8 - 14 falls below the
  // first shown record, so top stays 2. With 1 record the cursor rests at 2, one past the end.
  struct Case {
    std::int64_t count, current, top;
    std::int64_t wantCurrent, wantTop;
  } cases[] = {
      {100, 0, 0, 2, 2},        // program start: the first shown record
      {100, 17, 2, 17, 3},      // one below the window: the window follows by one
      {100, 5, 10, 5, 5},       // above the window: the cursor is on its first row
      {100, 100, 86, 100, 86},  // the end: the last 15 records
      {100, 150, 150, 100, 86},
      {100, 90, 95, 90, 86},  // a window reaching past the end is pulled back
      {8, 8, 8, 8, 2},        // fewer records than rows: the window starts at the top
      {1, 5, 5, 2, 2},        // nothing to show: the cursor rests past the end
  };
  for (const Case& c : cases) {
    Browser b(DatabaseKind::kUsers, c.count, 2);
    b.state.currentRecord() = c.current;
    b.state.topRecord() = c.top;
    ClampWindow(b.state);
    EXPECT_EQ(b.state.currentRecord(), c.wantCurrent) << c.count << "/" << c.current;
    EXPECT_EQ(b.state.topRecord(), c.wantTop) << c.count << "/" << c.current;
  }
}

TEST(ClampWindow, FieldAndFlagCursorsWrap) {
  Browser b(DatabaseKind::kBoxes, 10, 2);
  b.state.db.editableFieldCount = 5;
  // Field numbers run from 1 to editableFieldCount, flag numbers from 0 to 11. One step past
  // either end comes out at the other: 6 becomes 1 and 0 becomes 5 of five fields, 12 becomes 0
  // and -1 becomes 11.
  b.state.fieldCursor() = 6;
  b.state.flagCursor = 12;
  ClampWindow(b.state);
  EXPECT_EQ(b.state.fieldCursor(), 1);
  EXPECT_EQ(b.state.flagCursor, 0);
  b.state.fieldCursor() = 0;
  b.state.flagCursor = -1;
  ClampWindow(b.state);
  EXPECT_EQ(b.state.fieldCursor(), 5);
  EXPECT_EQ(b.state.flagCursor, 11);
}

TEST(ListRowText, ColumnsOfEveryKind) {
  // Column widths for a user are 9, 25, 8, 6 and 11, which makes 59; 21 blanks fill the row to 80.
  RecordView user;
  user.callText = "DL1ABC";
  user.nameText = "Hans";
  user.homeShortText = "DB0XYZ";
  user.languageText = "DL";
  user.flagLine = "10120000001";
  EXPECT_EQ(ListRowText(DatabaseKind::kUsers, user),
            "DL1ABC   Hans                     DB0XYZ  DL    10120000001" + std::string(21, ' '));

  RecordView box;
  box.callText = "DB0ABC.#BAY.DEU.EU";
  box.header52 = "[ZELKOR-1.40-H$]";
  EXPECT_EQ(ListRowText(DatabaseKind::kBoxes, box),
            "DB0ABC.#BAY.DEU.EU        [ZELKOR-1.40-H$]" + std::string(38, ' '));

  RecordView bid;
  bid.bidText = "12345DB0ABC";
  bid.boardText = "TECH";
  EXPECT_EQ(ListRowText(DatabaseKind::kBids, bid), "12345DB0ABC  TECH" + std::string(63, ' '));

  RecordView mail;
  mail.mailNumberText = "24RE";
  mail.callText = "DL1ABC";
  mail.homeText = "DB0XYZ";
  mail.title23 = "Treffen am Samstag";
  mail.bidText = "ABC123DB0XYZ";
  mail.flagColumn = "01000000";
  mail.fileNameText = "0A1B2C3";
  mail.bytesShort = "12k";
  // Kept for the next check, as user mail and info mail share one layout.
  const std::string mailRow = ListRowText(DatabaseKind::kUserMail, mail);
  EXPECT_EQ(mailRow,
            "24RE DL1ABC DB0XYZ Treffen am Samstag      ABC123DB0XYZ 01000000 0A1B2C3  12k   ");
  EXPECT_EQ(ListRowText(DatabaseKind::kInfoMail, mail), mailRow);

  // The board column takes 9 places after the call, and the flag column, also 9 with its blank, is
  // dropped. File name and size therefore stay where the mail row has them.
  RecordView trigger = mail;
  trigger.boardText = "DL1XYZ";
  EXPECT_EQ(ListRowText(DatabaseKind::kTriggers, trigger),
            "24RE DL1ABC DL1XYZ   DB0XYZ Treffen am Samstag      ABC123DB0XYZ 0A1B2C3  12k   ");
}

TEST(ListRowText, OverlongValuesAreCutToTheirColumns) {
  RecordView user;
  user.callText = "ABCDEFGHIJKL";
  user.nameText = std::string(30, 'n');
  const std::string row = ListRowText(DatabaseKind::kUsers, user);
  // Must be an ASSERT: substr throws when its start lies past the end of a shorter row.
  ASSERT_EQ(row.size(), 80u);
  // Twelve letters are cut to the full nine of the column, so call and name touch without a blank
  // between them.
  EXPECT_EQ(row.substr(0, 9), "ABCDEFGHI");
  EXPECT_EQ(row.substr(9, 25), std::string(25, 'n'));
  EXPECT_EQ(row.substr(34, 1), " ");
}

TEST(DrawBrowserHeader, TitleBarHeadingsAndHelpLines) {
  Browser b(DatabaseKind::kUsers, 10, 2);
  DrawBrowserHeader(b.state);
  const std::string row1 = b.t.Row(1);
  EXPECT_EQ(row1.substr(0, 12), "User-Eintrag");
  EXPECT_EQ(row1.substr(12, 36), std::string(36, ' '));
  // The program title is 32 characters long and so ends exactly in column 80.
  EXPECT_EQ(row1.substr(48), "Zelkor-Mailbox DepotKeeper V1.1e");
  EXPECT_EQ(b.t.At(1, 1), (Cell{'U', kLightGreen, kBlue}));
  EXPECT_EQ(b.t.At(1, 49), (Cell{'Z', kGrey, kBlue}));
  const std::string line(80, '\xC4');
  // Offsets here count from 0, screen columns from 1. The headings start one place before their
  // column's text, so " Name " at 8 puts the N at 9, where the name begins in ListRowText.
  std::string row4 = line;
  row4.replace(0, 5, "Call ");
  row4.replace(8, 6, " Name ");
  row4.replace(33, 3, " @ ");
  row4.replace(41, 4, " Sp ");
  row4.replace(47, 13, " PTHLRSUNFDB ");
  EXPECT_EQ(b.t.Row(4), row4);
  EXPECT_EQ(b.t.At(4, 2).bg, kBlue);
  EXPECT_EQ(b.t.Row(22),
            std::string("     <DOWN> Runter   <POS1> Anfang   <RETURN> Edit         <ENTF>  L"
                        "\x94schen      "));
  // The literal is split after \x81 because a hex escape takes in every hex digit that follows,
  // and the c of "ck" is one.
  EXPECT_EQ(b.t.Row(23), std::string("     <UP>   Hoch     <ENDE> Ende     <ESC>    Zur\x81"
                                     "ck/Exit  <SPACE> Men"
                                     "\x81         "));
  EXPECT_EQ(b.t.At(22, 80), (Cell{' ', kGrey, kBlue}));
}

TEST(DrawBrowserHeader, DetailModeKeepsOnlyTheUserFlagHeading) {
  Browser users(DatabaseKind::kUsers, 10, 2);
  // Set before drawing, since the header chooses its headings by this mode. For users the flag
  // letters remain on the line, for boxes nothing does.
  users.state.detailMode() = DetailMode::kDetail;
  DrawBrowserHeader(users.state);
  std::string row4(80, '\xC4');
  row4.replace(47, 13, " PTHLRSUNFDB ");
  EXPECT_EQ(users.t.Row(4), row4);

  Browser boxes(DatabaseKind::kBoxes, 10, 2);
  boxes.state.detailMode() = DetailMode::kDetail;
  DrawBrowserHeader(boxes.state);
  EXPECT_EQ(boxes.t.Row(4), std::string(80, '\xC4'));
}

// Row 4 as headings at columns over the line.
std::string HeadingRow(std::initializer_list<std::pair<int, std::string>> headings) {
  std::string row(80, '\xC4');
  // Columns count from 1 and the text overwrites the line: {5, " Von "} covers columns 5 to 9 with
  // the V in 6. A heading has to end by column 80, or the row would grow.
  for (const auto& [column, text] : headings) row.replace(column - 1, text.size(), text);
  return row;
}

TEST(DrawBrowserHeader, HeadingsByKindAndLevel) {
  // Mail and trigger headings depend on more than the kind: depth 0 lists boards or trigger files
  // with counts and sums, deeper levels list single mails. Inside a trigger file triggerKind
  // decides as well, "M" giving three headings and "U" seven. The columns of the "U" case match
  // the trigger row in ListRowText.
  struct Case {
    DatabaseKind kind;
    int depth;
    std::string triggerKind, title, row4;
  } cases[] = {
      {DatabaseKind::kBoxes, 0, "", "Box-Eintrag",
       HeadingRow({{1, "Mailbox/Address "}, {26, " Header "}})},
      {DatabaseKind::kBids, 0, "", "BID-Eintrag", HeadingRow({})},
      {DatabaseKind::kUserMail, 0, "", "Userlist-Eintrag",
       HeadingRow({{5, " Anzahl "},
                   {19, " Bytes gesammt "},
                   {43, " Typ "},
                   {65, " Board "},
                   {73, " Bytes "}})},
      {DatabaseKind::kInfoMail, 2, "", "Infolist-Eintrag",
       HeadingRow({{1, "Nr "},
                   {5, " Von "},
                   {12, " @ "},
                   {19, " Titel "},
                   {43, " BID "},
                   {56, " Flag "},
                   {65, " Datei "},
                   {73, " Bytes "}})},
      {DatabaseKind::kTriggers, 0, "", "FWD-Trigger-Eintrag",
       HeadingRow({{5, " Anzahl "},
                   {28, " Bytes gesammt "},
                   {52, " Typ "},
                   {65, " Datei "},
                   {73, " Bytes "}})},
      {DatabaseKind::kTriggers, 1, "M", "FWD-Trigger-Eintrag",
       HeadingRow({{5, " Von "}, {28, " Mailbox/Address "}, {65, " Typ "}})},
      {DatabaseKind::kTriggers, 1, "U", "FWD-Trigger-Eintrag",
       HeadingRow({{5, " Von "},
                   {12, " An "},
                   {21, " @ "},
                   {28, " Titel "},
                   {52, " BID "},
                   {65, " Datei "},
                   {73, " Bytes "}})},
  };
  for (const Case& c : cases) {
    Browser b(c.kind, 10, 1);
    EnterDepth(b.t.app.board, c.depth);
    ChangeFound(b.t.app.board, [&](LevelFound& found) { found.triggerKind = c.triggerKind; });
    DrawBrowserHeader(b.state);
    EXPECT_EQ(b.t.Row(4), c.row4) << static_cast<int>(c.kind) << "/" << c.depth << c.triggerKind;
    EXPECT_EQ(b.t.Row(1).substr(0, c.title.size()), c.title);
  }
}

TEST(DrawRecordCounter, NumberFormatAndFiveLineCharacters) {
  Browser b(DatabaseKind::kUsers, 123, 2);
  b.state.currentRecord() = 6;
  // Draws the line of row 20 first, so that the counter is seen lying on it from column 2.
  DrawScreenFrame(b.t.console);
  DrawRecordCounter(b.state);
  // The position counts from the first shown record, so record 6 with first 2 is number 5, while
  // the total is the plain record count 123.
  EXPECT_EQ(b.t.console.screen().Text(20, 1, 15), "\xC4 5 / 123 \xC4\xC4\xC4\xC4\xC4");
  EXPECT_EQ(b.t.At(20, 3), (Cell{'5', kGrey, kBlue}));
}

TEST(DrawRecordCounter, NoRecordShownIsPositionZero) {
  Browser b(DatabaseKind::kBids, 1, 2);
  // One past the end, where ClampWindow leaves the cursor when nothing is shown. The position must
  // then read 0, not 1.
  b.state.currentRecord() = 2;
  DrawRecordCounter(b.state);
  EXPECT_EQ(b.t.console.screen().Text(20, 2, 7), " 0 / 1 ");
}

TEST(DrawMarkedLine, CountAndTotalOrBlank) {
  Browser b(DatabaseKind::kUsers, 10, 2);
  // Fills the row with x beforehand, to prove that the line is blanked over its full width when
  // nothing is marked.
  b.t.console.WriteAt(21, 1, kGrey, kBlue, std::string(80, 'x'));
  DrawMarkedLine(b.state);
  EXPECT_EQ(b.t.Row(21), std::string(80, ' '));
  EXPECT_EQ(b.t.At(21, 80).bg, kBlue);

  // Three marks of 512 bytes add up to 1536.
  for (std::int64_t n = 2; n <= 4; ++n) b.state.Mark(n, 512);
  DrawMarkedLine(b.state);
  const std::string text = "Markiert: 3 ( 1536 Bytes)      ";
  EXPECT_EQ(b.t.Row(21), text + std::string(80 - text.size(), ' '));
}

TEST(DrawMarkedLine, TotalsOfTenMillionAndMoreAreWholeNumbers) {
  Browser b(DatabaseKind::kUserMail, 10, 1);
  // Eleven marks of weight 0 raise just the count; the twelfth carries the whole total, whose nine
  // digits must appear without rounding or exponent.
  for (std::int64_t n = 1; n <= 11; ++n) b.state.Mark(n, 0);
  b.state.Mark(12, 123456789);
  DrawMarkedLine(b.state);
  EXPECT_EQ(b.t.Row(21).substr(0, 36), "Markiert: 12 ( 123456789 Bytes)     ");
}

TEST(DrawBrowserHeader, SaveNoticeOnTheFooter) {
  Browser b(DatabaseKind::kUsers, 10, 2);
  // The notice is kept in the session and drawn with the header, on row 24 from column 1.
  b.state.saveNotice = "Speichern fehlgeschlagen";
  DrawBrowserHeader(b.state);
  EXPECT_EQ(b.t.Row(24).substr(0, 24), "Speichern fehlgeschlagen");
}

}  // namespace
}  // namespace dk
