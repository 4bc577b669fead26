// "sort.tmp" in the current directory, where both sorts build their result before it
// takes the place of the sorted file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/file_stamp.h"
#include "platform/stream_file.h"
#include "tools/undo_place.h"

namespace dk {

inline constexpr std::string_view kSortTempName = "sort.tmp";

// Writes out sort.tmp, puts it on disk and renames it to `name` in one step (see
// ReplaceFromWorkingCopy), so the file is at every moment either the old one or the sorted
// one. False when any of it failed, or when the file is no longer as it was when the sort
// read it (`asRead`, taken before): a file the mailbox wrote meanwhile is not replaced.
// sort.tmp then stays. A refused replace gives the notice in `err` (see dos_file.h). With
// `version` (prepared before the sort read the file) the file replaced is kept in the undo
// store, as sorted by `recordSize` (0: text lines); the tool's own link to it is no write.
[[nodiscard]] bool PutSortTempInPlace(OutputFile& sortTemp, std::string_view name,
                                      const std::optional<FileStamp>& asRead, std::string* err,
                                      SortVersion* version = nullptr, std::uint64_t recordSize = 0);

}  // namespace dk
