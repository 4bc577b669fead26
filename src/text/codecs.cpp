#include "text/codecs.h"

namespace dk {

namespace {

std::string TwoDigits(std::int64_t value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The Gregorian date of a day number counted from 01.01.1970, worked out in one step over
// 400-year eras instead of counting days: a user file may hold stamps decades apart.
CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;  // from 01.03.0000, so the leap day is the last day of a year
  const std::int64_t era = FloorDiv(days, 146097);
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 is March
  const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

}  // namespace

CivilDate DateOfDay(std::int64_t days) {
  return CivilFromDays(days);
}

std::int64_t DaysFromDate(std::int64_t year, int month, int day) {
  // From 01.03.0000 as CivilFromDays counts, in 400-year eras.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = FloorDiv(year, 400);
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;  // 0 is March
  const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

std::string SecondsToDate(std::int64_t seconds) {
  const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
  const CivilDate date = days > 0 ? CivilFromDays(days) : CivilDate{1970, 1, 1};
  return TwoDigits(date.day) + "." + TwoDigits(date.month) + "." + std::to_string(date.year);
}

std::string SecondsToClock(std::int64_t seconds) {
  const std::int64_t rest = seconds - FloorDiv(seconds, kSecondsPerDay) * kSecondsPerDay;
  const std::int64_t minutesOfDay = rest / 60;
  return TwoDigits(minutesOfDay / 60) + ":" + TwoDigits(minutesOfDay % 60) + ":" +
         TwoDigits(rest % 60);
}

}  // namespace dk
