// Counters and time stamps of the mailbox's record files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dk {

// The unsigned little-endian value of 0 to 4 bytes.
std::uint32_t BytesToNumber(std::string_view bytes);

// Date (DD.MM.YYYY) and time of day (HH:MM:SS) of seconds since 01.01.1970 00:00, no time
// zone. Negative stamps give the date 01.01.1970.
std::string SecondsToDate(std::int64_t seconds);
std::string SecondsToClock(std::int64_t seconds);

}  // namespace dk
