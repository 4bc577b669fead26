// Counters and time stamps of the mailbox's record files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dk {

// The unsigned little-endian value of 0 to 4 bytes (first byte least significant). A
// 4-byte field is read as the unsigned 32-bit value, so counters, sizes and times up to
// 4,294,967,295 come out right. Bytes after the fourth are not part of the value.
// Inline: the loops over every record of a file read several such values from each.
inline std::uint32_t BytesToNumber(std::string_view bytes) {
  // Fields hold at most four bytes; anything after the fourth would not fit the value.
  std::uint32_t value = 0;
  const std::size_t n = bytes.size() < 4 ? bytes.size() : 4;
  for (std::size_t i = 0; i < n; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return value;
}

// Date (DD.MM.YYYY) and time of day (HH:MM:SS) of seconds since 01.01.1970 00:00, no time
// zone, in the Gregorian calendar. Negative stamps give the date 01.01.1970; their time of
// day is counted back from midnight (-1 gives 23:59:59).
std::string SecondsToDate(std::int64_t seconds);
std::string SecondsToClock(std::int64_t seconds);

struct CivilDate {
  std::int64_t year;
  int month;
  int day;
};

// The Gregorian date of day `days` counted from 01.01.1970 (day 0), for any day before or
// after it.
CivilDate DateOfDay(std::int64_t days);

// The day a Gregorian date is, counted from 01.01.1970 (day 0): the day number a stamp's
// seconds div 86,400 give, so that DaysFromDate(y, m, d) * 86400 is that date at 00:00.
std::int64_t DaysFromDate(std::int64_t year, int month, int day);

}  // namespace dk
