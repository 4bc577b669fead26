// Main-menu item 10: sorts a file of fixed-size records or of text lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/app_state.h"

namespace dk {

// The dialog: the file name and the record size, then the sort. The main screen follows.
void SortSystemFile(App& app);

// Sorts the file as records of `recordSize` bytes, or as text lines for size 0. The name
// is relative to the current directory. A failure is told to the sysop.
void SortRecords(App& app, std::string_view name, std::uint64_t recordSize);

}  // namespace dk
