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
  return n >= 0 && n < static_cast<std::int64_t>(markTable.size()) && markTable[n];
}

void BrowserState::Mark(std::int64_t n, double weight) {
  if (n < 0 || IsMarked(n)) return;
  if (n >= static_cast<std::int64_t>(markTable.size())) markTable.resize(n + 1, false);
  markTable[n] = true;
  ++markedCount;
  markedBytes += weight;
  if (IsMailList(kind()) || kind() == DatabaseKind::kTriggers) {
    if (n >= static_cast<std::int64_t>(markWeights.size())) markWeights.resize(n + 1, 0);
    markWeights[n] = weight;
  }
}

void BrowserState::Unmark(std::int64_t n, double weight) {
  if (!IsMarked(n)) return;
  markTable[n] = false;
  --markedCount;
  if (n < static_cast<std::int64_t>(markWeights.size())) weight = markWeights[n];
  markedBytes -= weight;
}

void BrowserState::DropMarks() {
  markTable.assign(markTable.size(), false);
  markWeights.clear();
  markedCount = 0;
  markedBytes = 0;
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
    written = state.db.WriteRecord(n) && written;
  });
  return written;
}

}  // namespace dk
