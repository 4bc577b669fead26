// The "time" line every manifest of the undo store holds: when the operation was made, in
// local time as the screen shows it ("time 2026-12-22 14:30:05").
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace dk {

// The line with its line end.
std::string ManifestTimeLine(const LocalTime& when);
// Reads such a line (without its line end); false for any other line.
bool ParseManifestTimeLine(std::string_view line, LocalTime& when);

}  // namespace dk
