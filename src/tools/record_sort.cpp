#include "tools/record_sort.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/file_stamp.h"
#include "platform/stream_file.h"
#include "tools/folded_compare.h"
#include "tools/merged_runs.h"
#include "tools/sort_progress.h"
#include "tools/sort_temp.h"
#include "tools/sorted_records.h"

namespace dk {

namespace {

// What a record costs in memory besides its bytes while it is being sorted.
constexpr std::uint64_t kBookkeeping = 48;

constexpr std::uint64_t kInOrderBlock = 1 << 20;

// The file as it is written again: record 1, the sorted records, the bytes after them.
// All of it is read before "sort.tmp" is created, so sorting sort.tmp itself loses nothing.
struct SortInput {
  std::uint64_t records = 0;
  std::string first;
  std::unique_ptr<SortedRecords> sorted;
  std::string tail;
};

std::unique_ptr<SortedRecords> ReadSorted(InputFile& input, std::uint64_t count, std::size_t size,
                                          std::uint64_t budget) {
  if (count * (size + kBookkeeping) <= budget) {
    std::string block;
    if (!input.Read(block, static_cast<std::size_t>(count) * size)) return nullptr;
    return std::make_unique<SortedBlock>(std::move(block), size);
  }
  auto runs = std::make_unique<MergedRuns>();
  const std::uint64_t perRun = std::max<std::uint64_t>(budget / (size + kBookkeeping), 1);
  if (!runs->Build(input, count, size, perRun)) return nullptr;
  return runs;
}

bool ReadInput(std::string_view name, std::uint64_t recordSize, std::uint64_t budget, SortInput& in,
               std::string* err) {
  InputFile input;
  if (!input.Open(name, err)) return false;
  in.records = input.length() / recordSize;
  if (in.records > 0) {
    const auto size = static_cast<std::size_t>(recordSize);
    if (!input.Read(in.first, size)) return false;
    in.sorted = ReadSorted(input, in.records - 1, size, budget);
    if (!in.sorted) return false;
  }
  return input.Read(in.tail, static_cast<std::size_t>(input.length() - in.records * recordSize));
}

// Whether the sort would give the file back as it is: records 2 to n ascending, and records
// that compare equal alike to the byte (the sort reverses equal ones). Read in blocks of
// whole records, so a file of any size costs no more memory than one block.
bool RecordsInOrder(std::string_view name, std::uint64_t recordSize, std::string* err) {
  InputFile input;
  if (!input.Open(name, err)) return false;
  const std::uint64_t records = input.length() / recordSize;
  const auto size = static_cast<std::size_t>(recordSize);
  const std::uint64_t perBlock = std::max<std::uint64_t>(kInOrderBlock / recordSize, 1);
  std::string first;
  if (records > 0 && !input.Read(first, size)) return false;
  std::string previous;
  bool hasPrevious = false;
  std::string block;
  for (std::uint64_t done = 1; done < records;) {
    const std::uint64_t count = std::min(perBlock, records - done);
    if (!input.Read(block, static_cast<std::size_t>(count) * size)) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::string_view record = std::string_view(block).substr(i * size, size);
      if (hasPrevious) {
        const int order = CompareFolded(previous, record);
        if (order > 0 || (order == 0 && previous != record)) return false;
      }
      previous.assign(record);
      hasPrevious = true;
    }
    done += count;
  }
  return true;
}

// The positions count down from the last, as the progress always has; the records go out
// front to back.
SortOutcome PlaceRecords(Console& console, SortInput& in, OutputFile& output) {
  for (std::uint64_t position = in.records; position >= 2; --position) {
    if (!BeforePlacing(console, position, in.records)) return SortOutcome::Stopped;
    std::string_view record;
    if (!in.sorted->Next(record) || !output.Write(record)) return SortOutcome::Failed;
  }
  return SortOutcome::Sorted;
}

}  // namespace

SortOutcome SortRecordFile(Console& console, std::string_view name, std::uint64_t recordSize,
                           std::uint64_t memoryBudget, std::string* err, SortVersion* version) {
  DrawProgressTrack(console);
  const std::optional<FileStamp> asRead = SettledStampOf(name);
  // A sorted file stays as it is: a replace would only open a window in which a write of
  // the mailbox could be lost.
  if (recordSize > 0 && RecordsInOrder(name, recordSize, err)) return SortOutcome::Sorted;
  SortInput in;
  if (recordSize == 0 || !ReadInput(name, recordSize, memoryBudget, in, err)) {
    return SortOutcome::Failed;
  }
  OutputFile output;
  if (!output.Create(kSortTempName, err) || !output.Write(in.first)) return SortOutcome::Failed;
  const SortOutcome placed = PlaceRecords(console, in, output);
  if (placed == SortOutcome::Stopped) {
    (void)output.Finish(false);  // sort.tmp keeps the records placed so far; the file is untouched
    return placed;
  }
  if (placed == SortOutcome::Failed || !output.Write(in.tail) ||
      !PutSortTempInPlace(output, name, asRead, err, version, recordSize)) {
    return SortOutcome::Failed;
  }
  return SortOutcome::Sorted;
}

}  // namespace dk
