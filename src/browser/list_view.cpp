/*
 * Paints the list mode of the browser, with its header, record rows, counter and marked line, and
 * keeps cursor and window in range. ClampWindow has to run after a movement and before the rows
 * are drawn, since drawing starts at the top record without checking it. LastWindowRow then says
 * how many rows hold records. Each row is read into the shared db.record and decoded into a view
 * of its own, so the view of the current record survives the drawing, but the buffer does not.
 */
#include "browser/list_view.h"

#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "text/number_format.h"
#include "ui/colour_roles.h"
#include "ui/footer_notice.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

// The same number as kPage in handle_key.cpp; the two have to change together.
constexpr int kWindowRows = 15;
constexpr int kFirstWindowRow = kWorkAreaTop;
constexpr char kLineChar = '\xC4';

constexpr std::string_view kHelpLine =
    "     <DOWN> Runter   <POS1> Anfang   <RETURN> Edit         <ENTF>  Löschen      "_cp;
constexpr std::string_view kLowerHelpLine =
    "     <UP>   Hoch     <ENDE> Ende     <ESC>    Zurück/Exit  <SPACE> Menü         "_cp;
constexpr std::string_view kUserFlagHeading = " PTHLRSUNFDB ";
// The heading starts with a blank, so its first letter stands in column 49. The flags of a user
// row start there too, after columns of 9, 25, 8 and 6 characters.
constexpr int kUserFlagHeadingColumn = 48;

struct Heading {
  std::string_view text;
  int column;
};

std::string_view DatabaseTitle(DatabaseKind kind) {
  switch (kind) {
    case DatabaseKind::kUsers:
      return "User-Eintrag";
    case DatabaseKind::kBoxes:
      return "Box-Eintrag";
    case DatabaseKind::kBids:
      return "BID-Eintrag";
    case DatabaseKind::kUserMail:
      return "Userlist-Eintrag";
    case DatabaseKind::kInfoMail:
      return "Infolist-Eintrag";
    case DatabaseKind::kTriggers:
      return "FWD-Trigger-Eintrag";
    default:
      return "";
  }
}

// The list headings besides the user flag heading, which is written in every mode.
std::vector<Heading> ListHeadings(DatabaseKind kind, int depth, const std::string& triggerKind) {
  switch (kind) {
    case DatabaseKind::kUsers:
      return {{"Call ", 1}, {" Name ", 9}, {" @ ", 34}, {" Sp ", 42}};
    case DatabaseKind::kBoxes:
      return {{"Mailbox/Address ", 1}, {" Header ", 26}};
    case DatabaseKind::kUserMail:
    case DatabaseKind::kInfoMail:
      if (depth == 0) {
        return {{" Anzahl ", 5},
                {" Bytes gesammt ", 19},
                {" Typ ", 43},
                {" Board ", 65},
                {" Bytes ", 73}};
      }
      return {{"Nr ", 1},    {" Von ", 5},   {" @ ", 12},     {" Titel ", 19},
              {" BID ", 43}, {" Flag ", 56}, {" Datei ", 65}, {" Bytes ", 73}};
    case DatabaseKind::kTriggers:
      if (depth == 0) {
        return {{" Anzahl ", 5},
                {" Bytes gesammt ", 28},
                {" Typ ", 52},
                {" Datei ", 65},
                {" Bytes ", 73}};
      }
      if (triggerKind == "M") return {{" Von ", 5}, {" Mailbox/Address ", 28}, {" Typ ", 65}};
      return {{" Von ", 5},  {" An ", 12},    {" @ ", 21},    {" Titel ", 28},
              {" BID ", 52}, {" Datei ", 65}, {" Bytes ", 73}};
    default:
      return {};
  }
}

// A value left-aligned in its column; a longer one (only damaged records have them) is
// cut, so the columns after it stay where the headings are.
void AddColumn(std::string& row, std::string_view text, std::size_t width) {
  std::string cell(text.substr(0, width));
  cell.resize(width, ' ');
  row += cell;
}

ColourRole RoleOfRow(bool marked, bool current) {
  if (marked) return current ? ColourRole::kCurrentMarkedRow : ColourRole::kMarkedRow;
  return current ? ColourRole::kCurrentRow : ColourRole::kRow;
}

}  // namespace

void DrawBrowserHeader(BrowserSession& state) {
  Console& con = state.console;
  // Fills the whole title row, blanks included, so the database title has to be written after it.
  // The headings likewise go over the line drawn first.
  WriteAt(con, kTitleRow, 1, ColourRole::kTitle,
          std::string(48, ' ') + "Zelkor-Mailbox DepotKeeper V" + kVersionText);
  WriteAt(con, kTitleRow, 1, ColourRole::kBrowserTitle, DatabaseTitle(state.kind()));
  WriteAt(con, kUpperLineRow, 1, ColourRole::kFrame, std::string(80, kLineChar));
  if (state.detailMode() == DetailMode::kList) {
    for (const Heading& h :
         ListHeadings(state.kind(), state.board().depth(), state.board().triggerKind())) {
      WriteAt(con, kUpperLineRow, h.column, ColourRole::kFrame, h.text);
    }
  }
  if (state.kind() == DatabaseKind::kUsers)
    WriteAt(con, kUpperLineRow, kUserFlagHeadingColumn, ColourRole::kFrame, kUserFlagHeading);
  WriteAt(con, kHelpRow, 1, ColourRole::kHelp, kHelpLine);
  WriteAt(con, kLowerHelpRow, 1, ColourRole::kHelp, kLowerHelpLine);
  // The notice of the last failed write goes first: it is the newest news. What the scan of
  // the level left alone for being no file stays in view while there is nothing else to
  // tell, and below a word on what was just done (it may be why nothing was saved or purged).
  const std::string& notice = state.writeNotice.empty() ? state.saveNotice : state.writeNotice;
  if (!notice.empty()) {
    TellSysop(con, kNoticeRow, notice);
  } else if (!state.infoNotice.empty()) {
    TellSysop(con, kNoticeRow, WithReason(state.infoNotice, state.board().scanNotice()));
    // Shown by one drawing of the header only, unlike the write, save and scan notices.
    state.infoNotice.clear();
  } else if (!state.board().scanNotice().empty()) {
    TellSysop(con, kNoticeRow, state.board().scanNotice());
  }
}

// Index of the last row that holds a record, counted from 0: 20 records give 14, three give 2. An
// empty list gives -1, so the drawing loop does not run at all.
int LastWindowRow(const BrowserSession& state) {
  const std::int64_t shown = state.db.recordCount - state.db.firstShownRecord + 1;
  if (shown >= kWindowRows) return kWindowRows - 1;
  return shown > 0 ? static_cast<int>(shown - 1) : -1;
}

void ClampWindow(BrowserSession& state) {
  std::int64_t& current = state.currentRecord();
  std::int64_t& top = state.topRecord();
  const std::int64_t count = state.db.recordCount;
  const std::int64_t first = state.db.firstShownRecord;
  if (current > count) current = count;
  // Comes after the upper limit and wins over it: in an empty database the cursor ends on the
  // first shown record, beyond the count, which is why editing asks HasCurrentRecord first.
  if (current < first) current = first;
  if (current - top > kWindowRows - 1) top = current - (kWindowRows - 1);
  if (current - top < 0) top = current;
  // Avoids empty rows at the bottom. With 100 records, cursor 100 and top 95, the top goes back to
  // 86. With 10 records this gives -4, and the next line lifts it to the first shown record.
  if (top + (kWindowRows - 1) > count) top = count - (kWindowRows - 1);
  if (top < first) top = first;
  int& field = state.fieldCursor();
  // Moving past the last field leads to the first, and moving up from the first leads to the last.
  if (field > state.db.editableFieldCount) field = 1;
  if (field < 1) field = state.db.editableFieldCount;
  // Position 0 means that no flag is marked, so the ring has twelve places: left from 0 goes to
  // flag 11, right from 11 back to 0.
  if (state.flagCursor > 11) state.flagCursor = 0;
  if (state.flagCursor < 0) state.flagCursor = 11;
}

// The widths of the box, mail and trigger rows add up to exactly 80. Widening one column there
// needs another narrowed, or the final resize cuts the last one.
std::string ListRowText(DatabaseKind kind, const RecordView& v) {
  std::string row;
  switch (kind) {
    case DatabaseKind::kUsers:
      AddColumn(row, v.callText, 9);
      AddColumn(row, v.nameText, 25);
      AddColumn(row, v.homeShortText, 8);
      AddColumn(row, v.languageText, 6);
      AddColumn(row, v.flagLine, 11);
      break;
    case DatabaseKind::kBoxes:
      AddColumn(row, v.callText, 26);
      AddColumn(row, v.header52, 54);
      break;
    case DatabaseKind::kBids:
      AddColumn(row, v.bidText, 13);
      AddColumn(row, v.boardText, 20);
      break;
    case DatabaseKind::kUserMail:
    case DatabaseKind::kInfoMail:
      AddColumn(row, v.mailNumberText, 5);
      AddColumn(row, v.callText, 7);
      AddColumn(row, v.homeText, 7);
      AddColumn(row, v.title23, 24);
      AddColumn(row, v.bidText, 13);
      AddColumn(row, v.flagColumn, 9);
      AddColumn(row, v.fileNameText, 9);
      AddColumn(row, v.bytesShort, 6);
      break;
    case DatabaseKind::kTriggers:
      AddColumn(row, v.mailNumberText, 5);
      AddColumn(row, v.callText, 7);
      AddColumn(row, v.boardText, 9);
      AddColumn(row, v.homeText, 7);
      AddColumn(row, v.title23, 24);
      AddColumn(row, v.bidText, 13);
      AddColumn(row, v.fileNameText, 9);
      AddColumn(row, v.bytesShort, 6);
      break;
  }
  row.resize(80, ' ');
  return row;
}

void DrawRecordRows(BrowserSession& state) {
  Console& con = state.console;
  const std::int64_t current = state.currentRecord();
  const ListContext context = state.listContext();
  RecordView rowView;
  for (int i = 0; i <= LastWindowRow(state); ++i) {
    const std::int64_t n = state.topRecord() + i;
    // Overwrites db.record with each row in turn; afterwards it holds the last row drawn, so an
    // edit has to read its record again.
    state.db.ReadRecord(n);
    DecodeRecord(state.kind(), state.db.record, n, context, state.db.link, rowView);
    WriteAt(con, kFirstWindowRow + i, 1, RoleOfRow(state.IsMarked(n), n == current),
            ListRowText(state.kind(), rowView));
  }
}

void DrawRecordCounter(BrowserSession& state) {
  // Counted from the first shown record, which is therefore number 1 whatever its place in the
  // file; 0 stands for no current record.
  const std::int64_t position =
      state.HasCurrentRecord() ? state.currentRecord() - state.db.firstShownRecord + 1 : 0;
  // The trailing line characters restore the frame where a longer counter stood before.
  WriteAt(state.console, kLowerLineRow, 2, ColourRole::kFrame,
          FormatNumber(static_cast<double>(position)) + "/" +
              FormatNumber(static_cast<double>(state.db.recordCount)) + std::string(5, kLineChar));
}

void DrawMarkedLine(BrowserSession& state) {
  std::string line;
  if (state.markedCount() > 0) {
    line = "Markiert:" + FormatNumber(static_cast<double>(state.markedCount())) + "(" +
           FormatNumber(state.markedBytes()) + "Bytes)      ";
  }
  // Written at full width even without marks, so that an earlier count disappears.
  line.resize(80, ' ');
  WriteAt(state.console, kPromptRow, 1, ColourRole::kPrompt, line);
}

}  // namespace dk
