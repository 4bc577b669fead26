#include "browser/marks_and_deletion.h"

#include "browser/write_check.h"
#include "db/record_edit.h"

namespace dk {

void ToggleMarkAndAdvance(BrowserSession& state) {
  if (!state.HasCurrentRecord()) return;
  const std::int64_t n = state.currentRecord();
  // User and address records are not decoded in the list; their weight is that of the kind.
  RecordView record;
  state.ReadAndDecode(n, record);
  if (state.IsMarked(n)) {
    state.Unmark(n, record.markWeight);
  } else {
    state.Mark(n, record.markWeight);
  }
  state.currentRecord() = n + 1;
}

void DeleteRecords(BrowserSession& state) {
  if (!state.HasCurrentRecord()) return;
  const DatabaseKind kind = state.kind();
  const std::int64_t lineCount = state.board().lineCount();
  bool restore = false;
  if (IsMailList(kind)) {
    if (!state.view.isMail) return;
    restore = state.view.erased == "E";
  }
  Database& db = state.db;
  bool written = true;
  auto change = [&](std::int64_t n) {
    db.ReadRecord(n);
    if (restore) {
      RestoreRecord(kind, n, lineCount, db.record);
    } else {
      EraseRecord(kind, n, lineCount, db.record);
    }
    written = db.WriteRecord(n) && written;
  };
  if (state.markedCount() == 0) {
    change(state.currentRecord());
  } else {
    state.ForEachMarked(change);
  }
  CheckWrites(state, written);
}

}  // namespace dk
