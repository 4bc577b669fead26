// The progress of a record sort on the waiting row: a bar on a 20-cell track from column 50 and the
// percent from column 70. It also watches for Esc, which stops the sort.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace dk {

// The row of the sort screen where "bitte warten..." and the progress stand, below the
// question about a risky record size.
inline constexpr int kSortWaitRow = 23;

// The empty track, drawn before the file is opened.
void DrawProgressTrack(Console& console);

// Before the record for output position p (from the record count down to 2) is placed:
// shows the progress at every tenth position and looks at the keyboard without waiting.
// False when the sysop pressed Esc.
bool BeforePlacing(Console& console, std::uint64_t position, std::uint64_t records);

}  // namespace dk
