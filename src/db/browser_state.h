// The state of one opening of the record browser. Values that outlive an opening (cursor,
// top record, detail mode, field cursor) live in the run's BrowserMemory, the level of the
// board tree shown in the run's BoardLevel.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/run_records.h"
#include "db/database.h"
#include "db/record_layout.h"
#include "db/record_view.h"

namespace dk {

// The user-mail and info-mail databases: board trees whose boards hold mail lists.
inline bool IsMailList(DatabaseKind kind) {
  return kind == DatabaseKind::kUserMail || kind == DatabaseKind::kInfoMail;
}

class BrowserState {
 public:
  BrowserState(BrowserMemory& memory, BoardLevel& board) : board_(board), memory_(memory) {}

  Database db;
  RecordView view;  // the current record, decoded
  // The detail view was shown at the last key: its slow values are decoded again only when
  // it opens or shows another record.
  bool detailWasOpen = false;
  int flagCursor = 0;
  bool redrawRequested = false;
  // Set while the working copy could not be put in the place of the mailbox's file: the
  // footer keeps telling the sysop, and leaving keeps the copy.
  std::string saveNotice;
  // Set when the last change could not be written whole into the working file; row 24
  // tells the sysop until a change is written whole or a save is tried.
  std::string writeNotice;
  // A word on the save just made, shown once in the footer.
  std::string infoNotice;
  // Set by a save that merged the mailbox's changes and went on in a new working copy of the
  // merged file: browsing goes on there with the cursor and the marks.
  bool workingCopyRenewed = false;

  DatabaseKind kind() const { return db.kind; }
  std::int64_t& currentRecord() { return memory_.currentRecord; }
  std::int64_t& topRecord() { return memory_.topRecord; }
  DetailMode& detailMode() { return memory_.detailMode; }
  int& fieldCursor() { return memory_.fieldCursor; }
  // The outcome of a save after which the database is opened anew, for that opening.
  std::string& savedNotice() { return memory_.savedNotice; }
  // The level shown. Only the browser's steps change it (see BrowserSession), never an
  // operation on the database shown.
  const BoardLevel& board() const { return board_; }
  ListContext listContext() const { return {board_.lineCount(), db.insideTriggerFile()}; }
  // False when the database holds no record the browser shows (the cursor then rests past
  // the end, and the keys that act on the current record do nothing).
  bool HasCurrentRecord() const {
    const std::int64_t n = memory_.currentRecord;
    return n >= db.firstShownRecord && n <= db.recordCount;
  }

  // Reads record n and decodes it into `view`.
  void ReadAndDecode(std::int64_t n);
  // Decodes record n into a view of the caller's.
  bool ReadAndDecode(std::int64_t n, RecordView& into);

  // The marks: the count is always the number of marked records, the bytes always the sum
  // of what marking each of them added.
  std::int64_t markedCount() const { return markedCount_; }
  double markedBytes() const { return markedBytes_; }
  bool IsMarked(std::int64_t n) const;
  // Marks record n, adding `weight` to the bytes; a marked record stays as it is.
  void Mark(std::int64_t n, double weight);
  // Takes away the weight the record was marked with where it is kept, else `weight`.
  void Unmark(std::int64_t n, double weight);
  // No record marked any more, as after a save or a step to another level.
  void DropMarks();
  // No record marked, with room for the marks of a database of `recordCount` records just
  // opened.
  void ResetMarks(std::int64_t recordCount);
  // Calls `visit` with the number of every marked record, from the first shown record on.
  void ForEachMarked(const std::function<void(std::int64_t)>& visit) const;

 protected:
  BoardLevel& board_;

 private:
  BrowserMemory& memory_;
  std::vector<bool> markTable_;  // indexed by record number
  std::int64_t markedCount_ = 0;
  double markedBytes_ = 0;
  // In the board lists, what marking each record added to markedBytes_: a row weighs its
  // mail's size, which an erasure may take away (an erased trigger row weighs nothing), and
  // unmarking takes away what marking added. Records of the other kinds always weigh the
  // same and keep no weights.
  std::vector<double> markWeights_;
};

// Reads every marked record, lets `change` change its bytes and writes it back. False when
// a record could not be written; the others are written all the same.
[[nodiscard]] bool CopyIntoMarked(BrowserState& state,
                                  const std::function<void(std::string& record)>& change);

}  // namespace dk
