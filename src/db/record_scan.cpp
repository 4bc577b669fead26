/*
 * Serves records of the open database from a window of consecutive records that is refilled,
 * starting at the requested record, once a request falls outside it. Views handed out point into
 * that window, so a refill ends their life.
 */
#include "db/record_scan.h"

#include <algorithm>

namespace dk {

namespace {

constexpr std::int64_t kBufferBytes = 256 * 1024;

}  // namespace

RecordScan::RecordScan(const BrowserState& state)
    : db_(state.db),
      context_(state.listContext()),
      runLength_(
          std::max<std::int64_t>(1, kBufferBytes / std::max(1, state.db.file.recordLength()))) {}

void RecordScan::Fill(std::int64_t n) {
  first_ = n;
  db_.file.ReadRun(n, runLength_, records_);
  if (db_.insideTriggerFile()) db_.links.ReadRun(n, runLength_, links_);
}

std::string_view RecordScan::Slice(const std::string& run, int length, std::int64_t n) const {
  const auto offset = static_cast<std::size_t>((n - first_) * length);
  return std::string_view(run).substr(offset, static_cast<std::size_t>(length));
}

std::string_view RecordScan::Record(std::int64_t n) {
  // With records of 256 bytes the window holds 1024: after Fill(1), records 1 to 1024 come from
  // memory and 1025 refills.
  if (first_ == 0 || n < first_ || n >= first_ + runLength_) Fill(n);
  return Slice(records_, db_.file.recordLength(), n);
}

std::string_view RecordScan::SearchedBytes(std::int64_t n) {
  return dk::SearchedBytes(db_.kind, Record(n));
}

void RecordScan::ReadSearchValues(std::int64_t n, SearchValues& values) {
  const std::string_view record = Record(n);
  // Record(n) has to run first, since its refill also loads links_ for the same window.
  const std::string_view link =
      db_.insideTriggerFile() ? Slice(links_, db_.links.recordLength(), n) : std::string_view();
  DecodeSearchValues(db_.kind, record, n, context_, link, values);
}

}  // namespace dk
