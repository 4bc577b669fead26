#include "browser/list_detail_view.h"

#include "browser/edit_file.h"
#include "browser/write_check.h"
#include "db/record_edit.h"
#include "text/plain_name.h"
#include "ui/line_editor.h"

namespace dk {

namespace {

// Rows of a THEBOX trigger file hold no mail: a mailbox address stands where the title is.
bool IsTheboxRow(const BrowserSession& state) {
  return state.db.insideTriggerFile() && state.board.triggerKind() == "M";
}

struct ListField {
  EditField field;
  int width;
  const std::string* value;
};

// The editable fields 2 to 5 of a mail: what is stored, the editor's width, the text shown.
bool FieldForCursor(BrowserSession& state, ListField& out) {
  const RecordView& view = state.view;
  switch (state.fieldCursor()) {
    case 2:
      out = {EditField::kListFrom, state.kind() == DatabaseKind::kInfoMail ? 8 : 6, &view.callText};
      return true;
    case 3:
      out = {EditField::kListAtBbs, 8, &view.homeText};
      return true;
    case 4:
      out = {EditField::kListTitle, 48, &view.titleText};
      return true;
    case 5:
      out = {EditField::kListBid, 12, &view.bidText};
      return true;
    default:
      return false;
  }
}

void RunEditorOnMail(BrowserSession& state) {
  if (state.kind() == DatabaseKind::kTriggers) {
    if (state.board.triggerKind() != "U" && state.board.triggerKind() != "I") return;
    const std::int64_t n = state.currentRecord();
    const auto& paths = state.board.mailFilePaths();
    if (n < 1 || n > static_cast<std::int64_t>(paths.size()) || paths[n - 1].empty()) return;
    EditMailFile(state, paths[n - 1]);
    return;
  }
  // A file name from the list opens only a file of this board.
  if (!IsPlainName(state.view.fileNameText)) return;
  EditMailFile(state, state.board.scanRoot() + "\\" + state.view.fileNameText);
}

// The field as it now stands in the current record, copied into every marked record.
[[nodiscard]] bool CopyFieldIntoMarked(BrowserSession& state, FieldRange range) {
  const std::string source = state.db.record;
  return CopyIntoMarked(
      state, [&](std::string& record) { PutField(record, range, FieldBytes(source, range)); });
}

}  // namespace

void DrawListDetailView(BrowserSession& state) {
  Console& con = state.console;
  const RecordView& view = state.view;
  con.WriteAt(5, 59, kBrown, kBlack, view.flagLine);
  con.WriteAt(6, 59, kGrey, kBlack, std::string(22, ' '));

  int row = 5;
  auto line = [&](std::uint8_t colour, std::string_view label, const std::string& value) {
    con.WriteAt(row++, 1, colour, kBlack, std::string(label) + value);
  };
  if (IsTheboxRow(state)) {
    line(kBrown, "  Call      : ", view.callText);
    line(kBrown, "  Mailbox   : ", view.titleText);
  } else {
    line(kBrown, "  Mail      : ", view.mailNumberText);
    line(kBrown, "  Call      : ", view.callText);
    line(kBrown, "  @         : ", view.homeText);
    line(kBrown, "  Titel     : ", view.titleText);
  }
  line(kBrown, "  BID       : ", view.bidText);
  ++row;
  line(kGreen, "  Dateiname : ", view.fileNameText);
  std::string bytes = view.bytesText;
  if (view.bytesShort != view.bytesText) bytes += "(" + view.bytesShort + ")";
  line(kGreen, "  Bytes     : ", bytes);

  if (state.flagCursor == 0) con.WriteAt(4 + state.fieldCursor(), 1, kGreen, kBlack, "X");
}

void EditListDetailField(BrowserSession& state) {
  if (state.kind() == DatabaseKind::kTriggers || state.fieldCursor() == 1) {
    RunEditorOnMail(state);
    return;
  }
  ListField target;
  if (!FieldForCursor(state, target)) return;
  std::string text = *target.value;
  LineEditor(state.console, 15, 4 + state.fieldCursor(), target.width, text);

  Database& db = state.db;
  const std::int64_t current = state.currentRecord();
  db.ReadRecord(current);
  EncodeField(target.field, text, db.record);
  bool written = db.WriteRecord(current);
  if (state.markedCount > 0)
    written = CopyFieldIntoMarked(state, StoredRange(target.field)) && written;
  state.ReadAndDecode(current);
  state.redrawRequested = true;
  CheckWrites(state, written);
}

}  // namespace dk
