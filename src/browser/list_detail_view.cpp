/*
 * Shows a mail-list or trigger-file row in detail and edits it. Return on a trigger row, or on the
 * first field of a mail, opens the mail file in the external editor; fields 2 to 5 are changed in
 * the list record itself. Such a change is encoded into the freshly read record, written, copied
 * into the marked records and then decoded again for the view. The field cursor stands for screen
 * row 4 + cursor, so the drawing order and FieldForCursor must agree.
 */
#include "browser/list_detail_view.h"

#include "browser/edit_file.h"
#include "browser/write_check.h"
#include "db/record_edit.h"
#include "text/plain_name.h"
#include "ui/colour_roles.h"
#include "ui/line_editor.h"

namespace dk {

namespace {

// Rows of a THEBOX trigger file hold no mail: a mailbox address stands where the title is.
bool IsTheboxRow(const BrowserSession& state) {
  return state.db.insideTriggerFile() && state.board().triggerKind() == "M";
}

struct ListField {
  EditField field;
  int width;
  // Points into state.view, so the text has to be copied out before the record is decoded again.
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
    // Only trigger files of kinds "U" and "I" lead to a mail file here; Return does nothing in the
    // others.
    if (state.board().triggerKind() != "U" && state.board().triggerKind() != "I") return;
    const std::int64_t n = state.currentRecord();
    const auto& paths = state.board().mailFilePaths();
    // Paths are kept by record number, counted from 1, so record 3 uses paths[2]. A row without a
    // path opens nothing.
    if (n < 1 || n > static_cast<std::int64_t>(paths.size()) || paths[n - 1].empty()) return;
    EditMailFile(state, paths[n - 1]);
    return;
  }
  // A file name from the list opens only a file of this board.
  if (!IsPlainName(state.view.fileNameText)) return;
  EditMailFile(state, state.board().scanRoot() + "\\" + state.view.fileNameText);
}

// The field as it now stands in the current record, copied into every marked record.
[[nodiscard]] bool CopyFieldIntoMarked(BrowserSession& state, FieldRange range) {
  // A full copy of the record, because the ranges are read from it while other records are being
  // changed.
  const std::string source = state.db.record;
  return CopyIntoMarked(
      state, [&](std::string& record) { PutField(record, range, FieldBytes(source, range)); });
}

}  // namespace

void DrawListDetailView(BrowserSession& state) {
  Console& con = state.console;
  const RecordView& view = state.view;
  WriteAt(con, 5, 59, ColourRole::kDetailField, view.flagLine);
  WriteAt(con, 6, 59, ColourRole::kWorkArea, std::string(22, ' '));

  int row = 5;
  // Values are not padded to the row's end, so the line in row 5 leaves the flags written at
  // column 59 standing.
  auto line = [&](ColourRole role, std::string_view label, const std::string& value) {
    WriteAt(con, row++, 1, role, std::string(label) + value);
  };
  if (IsTheboxRow(state)) {
    line(ColourRole::kDetailField, "  Call      : ", view.callText);
    line(ColourRole::kDetailField, "  Mailbox   : ", view.titleText);
  } else {
    line(ColourRole::kDetailField, "  Mail      : ", view.mailNumberText);
    line(ColourRole::kDetailField, "  Call      : ", view.callText);
    line(ColourRole::kDetailField, "  @         : ", view.homeText);
    line(ColourRole::kDetailField, "  Titel     : ", view.titleText);
  }
  line(ColourRole::kDetailField, "  BID       : ", view.bidText);
  ++row;
  line(ColourRole::kDetailExtra, "  Dateiname : ", view.fileNameText);
  std::string bytes = view.bytesText;
  // The short size is added in brackets only when it differs from the full one, so small mails do
  // not show the same number twice.
  if (view.bytesShort != view.bytesText) bytes += "(" + view.bytesShort + ")";
  line(ColourRole::kDetailExtra, "  Bytes     : ", bytes);

  if (state.flagCursor == 0)
    WriteAt(con, 4 + state.fieldCursor(), 1, ColourRole::kFieldMarker, "X");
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
  // Read again before encoding, so that the other fields come from the file and not from whichever
  // record the buffer held last.
  db.ReadRecord(current);
  EncodeField(target.field, text, db.record);
  bool written = db.WriteRecord(current);
  // The copy comes first in the expression so that a failed write of the current record does not
  // keep it from running.
  if (state.markedCount() > 0)
    written = CopyFieldIntoMarked(state, StoredRange(target.field)) && written;
  state.ReadAndDecode(current);
  state.redrawRequested = true;
  CheckWrites(state, written);
}

}  // namespace dk
