#include "browser/marks_and_deletion.h"

#include <string>

#include "browser/write_check.h"
#include "db/record_edit.h"
#include "platform/cp437.h"

namespace dk {

namespace {

std::string DeletedNotice(DatabaseKind kind, std::int64_t count, bool restored) {
  const bool one = count == 1;
  const std::string what = IsMailList(kind) ? (one ? "Mail" : "Mails")
                                            : std::string(one ? "Datensatz" : "Datensätze"_cp);
  return std::to_string(count) + " " + what +
         (restored ? " wiederhergestellt" : std::string(" gelöscht"_cp));
}

}  // namespace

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
  std::int64_t changed = 0;
  auto change = [&](std::int64_t n) {
    db.ReadRecord(n);
    if (restore) {
      RestoreRecord(kind, n, lineCount, db.record);
    } else {
      EraseRecord(kind, n, lineCount, db.record);
    }
    const bool whole = db.WriteRecord(n);
    changed += whole ? 1 : 0;
    written = whole && written;
  };
  if (state.markedCount() == 0) {
    change(state.currentRecord());
  } else {
    state.ForEachMarked(change);
  }
  CheckWrites(state, written);
  // The marks may lie beyond the window: a count the sysop can check against the marked line.
  if (state.markedCount() > 1) state.infoNotice = DeletedNotice(kind, changed, restore);
}

}  // namespace dk
