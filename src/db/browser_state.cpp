/*
 * Reads and decodes records for the browser and keeps its marks. Mark and Unmark change the table,
 * the count and the byte sum together, so these stay in step. ForEachMarked walks the marks in
 * record order, and CopyIntoMarked uses it to rewrite each marked record through the database's
 * one record buffer.
 */
#include "db/browser_state.h"

namespace dk {

void BrowserState::ReadAndDecode(std::int64_t n) {
  ReadAndDecode(n, view);
}

bool BrowserState::ReadAndDecode(std::int64_t n, RecordView& into) {
  bool whole = db.ReadRecord(n);
  DecodeRecord(db.kind, db.record, n, listContext(), db.link, into);
  return whole;
}

bool BrowserState::IsMarked(std::int64_t n) const {
  return n >= 0 && n < static_cast<std::int64_t>(markTable_.size()) && markTable_[n];
}

void BrowserState::Mark(std::int64_t n, double weight) {
  if (n < 0 || IsMarked(n)) return;
  if (n >= static_cast<std::int64_t>(markTable_.size())) markTable_.resize(n + 1, false);
  markTable_[n] = true;
  ++markedCount_;
  markedBytes_ += weight;
  if (IsMailList(kind()) || kind() == DatabaseKind::kTriggers) {
    if (n >= static_cast<std::int64_t>(markWeights_.size())) markWeights_.resize(n + 1, 0);
    markWeights_[n] = weight;
  }
}

void BrowserState::Unmark(std::int64_t n, double weight) {
  if (!IsMarked(n)) return;
  markTable_[n] = false;
  --markedCount_;
  // A row marked at 500 bytes and now weighing 0 still takes 500 off the sum.
  if (n < static_cast<std::int64_t>(markWeights_.size())) weight = markWeights_[n];
  markedBytes_ -= weight;
}

void BrowserState::DropMarks() {
  markTable_.assign(markTable_.size(), false);
  // Unmark prefers a weight still kept here, so an old one would falsify a later sum.
  markWeights_.clear();
  markedCount_ = 0;
  markedBytes_ = 0;
}

void BrowserState::ResetMarks(std::int64_t recordCount) {
  DropMarks();
  markTable_.assign(static_cast<std::size_t>(recordCount + 2), false);
}

void BrowserState::ForEachMarked(const std::function<void(std::int64_t)>& visit) const {
  for (std::int64_t n = db.firstShownRecord; n <= db.recordCount; ++n)
    if (IsMarked(n)) visit(n);
}

bool CopyIntoMarked(BrowserState& state, const std::function<void(std::string& record)>& change) {
  bool written = true;
  state.ForEachMarked([&](std::int64_t n) {
    state.db.ReadRecord(n);
    change(state.db.record);
    // WriteRecord stands first so that an earlier failure does not skip it.
    written = state.db.WriteRecord(n) && written;
  });
  return written;
}

}  // namespace dk
