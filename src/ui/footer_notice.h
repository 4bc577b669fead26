// Telling the sysop: a notice is a message, and below it, separated by a line end, the
// reason a file was refused where there is one. Each place on the screen that tells him
// something writes it here, at its row, and waits for a key where it must.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace dk {

// `message` with `reason` (the notice of a refused file, see dos_file.h) on a line of its
// own, if there is one.
std::string WithReason(std::string_view message, std::string_view reason);

// The message of a notice, without the reason below it.
std::string_view MessageOf(std::string_view notice);

// Each line of `notice` from `row` down, grey on blue, cut to the 80 columns.
void WriteFooterNotice(Console& console, int row, std::string_view notice);

// The loader's message on the status row (row 3), light cyan on blue, without the reason:
// the main screen that follows shows that in its footer.
void WriteStatusNotice(Console& console, std::string_view notice);

}  // namespace dk
