// The sort of a file of fixed-size records. Record 1 stays in place; records 2 to n come
// in ascending order of CompareFolded, equal records in the reverse of their old order.
// Bytes after the last whole record stay at the end. The result is built in "sort.tmp",
// which then takes the file's place.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "tools/undo_place.h"

namespace dk {

enum class SortOutcome { Sorted, Stopped, Failed };

// Files whose records and their bookkeeping need more memory than this are sorted in runs
// through a scratch file.
inline constexpr std::uint64_t kSortMemoryBudget = 256ull << 20;

// Shows the progress on row 23 while the sorted records are written; Esc then stops the
// sort and leaves the file as it was. Failed when the file cannot be read or the result
// cannot be written or put in its place; a file refused gives the notice in `err` (see
// dos_file.h). With `version` the file replaced is kept in the undo store (see
// PutSortTempInPlace).
[[nodiscard]] SortOutcome SortRecordFile(Console& console, std::string_view name,
                                         std::uint64_t recordSize,
                                         std::uint64_t memoryBudget = kSortMemoryBudget,
                                         std::string* err = nullptr,
                                         SortVersion* version = nullptr);

}  // namespace dk
