// A notice for the sysop in the footer: its first line, and below it the reason a file was
// refused where there is one (the two separated by a line end in the text).
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace dk {

// `notice` with the reason of the last refused file operation on a line of its own, if
// there is such a reason (see TakeFileNotice).
std::string WithFileNotice(std::string_view notice);

// Each line of `notice` from `row` down, grey on blue, cut to the 80 columns.
void WriteFooterNotice(Console& console, int row, std::string_view notice);

}  // namespace dk
