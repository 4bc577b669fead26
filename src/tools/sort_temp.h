// "sort.tmp" in the current directory, where both sorts build their result before it
// takes the place of the sorted file.
#pragma once

#include <string_view>

#include "platform/stream_file.h"

namespace dk {

inline constexpr std::string_view kSortTempName = "sort.tmp";

// Writes out sort.tmp, puts it on disk and renames it to `name` in one step, so the file
// is at every moment either the old one or the sorted one. False when any of it failed;
// sort.tmp then stays.
[[nodiscard]] bool PutSortTempInPlace(OutputFile& sortTemp, std::string_view name);

}  // namespace dk
