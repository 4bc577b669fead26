#include "tools/merged_runs.h"

#include <algorithm>

#include "tools/folded_compare.h"

namespace dk {

namespace {

constexpr std::uint64_t kMaxRunBuffer = 1 << 20;

}  // namespace

bool MergedRuns::Build(InputFile& input, std::uint64_t count, std::size_t size,
                       std::uint64_t recordsPerRun) {
  size_ = size;
  if (!scratch_.Create()) return false;
  for (std::uint64_t done = 0; done < count;) {
    const std::uint64_t records = std::min(recordsPerRun, count - done);
    if (!WriteRun(input, records)) return false;
    done += records;
  }
  // The buffers of all runs together take no more memory than one run did.
  const std::uint64_t share = recordsPerRun / std::max<std::size_t>(runs_.size(), 1);
  bufferRecords_ = static_cast<std::size_t>(
      std::clamp<std::uint64_t>(share, 1, std::max<std::uint64_t>(kMaxRunBuffer / size, 1)));
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    if (!Refill(runs_[r])) return false;
    PushRun(r);
  }
  return true;
}

bool MergedRuns::WriteRun(InputFile& input, std::uint64_t records) {
  std::string block;
  if (!input.Read(block, static_cast<std::size_t>(records) * size_)) return false;
  const std::uint64_t offset = runs_.empty() ? 0 : runs_.back().offset + runs_.back().left * size_;
  for (std::size_t number : OrderRecords(block, size_)) {
    if (!scratch_.Append(std::string_view(block).substr(number * size_, size_))) return false;
  }
  runs_.push_back({offset, records, {}, 0});
  return true;
}

bool MergedRuns::Refill(Run& run) {
  const std::size_t records =
      static_cast<std::size_t>(std::min<std::uint64_t>(run.left, bufferRecords_));
  run.buffer.resize(records * size_);
  run.position = 0;
  if (!scratch_.ReadAt(run.offset, run.buffer.data(), run.buffer.size())) return false;
  run.offset += run.buffer.size();
  run.left -= records;
  return true;
}

std::string_view MergedRuns::Current(const Run& run) const {
  return std::string_view(run.buffer).substr(run.position, size_);
}

bool MergedRuns::Advance(Run& run) {
  run.position += size_;
  if (run.position < run.buffer.size()) return true;
  if (run.left == 0) return false;
  if (!Refill(run)) failed_ = true;
  return !failed_;
}

// The heap's front is the run whose current record comes next: the smaller record, and
// of equal ones the later run, as its records stood later in the file.
bool MergedRuns::ComesLater(std::size_t a, std::size_t b) const {
  int order = CompareFolded(Current(runs_[a]), Current(runs_[b]));
  return order > 0 || (order == 0 && a < b);
}

void MergedRuns::PushRun(std::size_t run) {
  heap_.push_back(run);
  std::push_heap(heap_.begin(), heap_.end(),
                 [this](std::size_t a, std::size_t b) { return ComesLater(a, b); });
}

std::size_t MergedRuns::PopRun() {
  std::pop_heap(heap_.begin(), heap_.end(),
                [this](std::size_t a, std::size_t b) { return ComesLater(a, b); });
  std::size_t run = heap_.back();
  heap_.pop_back();
  return run;
}

bool MergedRuns::Next(std::string_view& record) {
  // The run handed out last moves on only now, so the record it gave stays valid until here.
  if (handedOut_ != SIZE_MAX && Advance(runs_[handedOut_])) PushRun(handedOut_);
  if (failed_ || heap_.empty()) return false;
  handedOut_ = PopRun();
  record = Current(runs_[handedOut_]);
  return true;
}

}  // namespace dk
