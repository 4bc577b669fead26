// Telling the sysop. A notice is a message, and below it, separated by a line end, the
// reason a file was refused where there is one (WithReason). Every place that tells the
// sysop something on the screen does it here: at its row, and waiting for his key where the
// next screen would wipe the notice away at once.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace dk {

// `message` with `reason` (the notice of a refused file, see dos_file.h) on a line of its
// own, if there is one.
std::string WithReason(std::string_view message, std::string_view reason);

// Whether the tool waits for a key once the notice is shown.
enum class NoticeWait { kNone, kKey };

// Each line of `notice` from `row` down, grey on blue, cut to the 80 columns; then, with
// NoticeWait::kKey, a key.
void TellSysop(Console& console, int row, std::string_view notice,
               NoticeWait wait = NoticeWait::kNone);

// The loader's message on the status row (row 3), light cyan on blue, without the reason:
// the main screen that follows shows that in its footer.
void TellOnStatusRow(Console& console, std::string_view notice);

}  // namespace dk
