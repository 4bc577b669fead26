#include "db/mail_date.h"

#include <string>

#include "platform/dos_file.h"
#include "platform/file_stamp.h"
#include "text/codecs.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// A header is read in pieces that double, from a size most headers fit in to one no
// header reaches; a file that shows no end of its header by then gives what was read.
constexpr std::size_t kFirstRead = 4096;
constexpr std::size_t kLastRead = 1 << 20;

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (text.size() < at + count) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// "R:YYMMDD/HHMM..." as seconds, 0 when the line holds no such stamp.
std::int64_t StampOfLine(std::string_view line) {
  int yy, month, day, hour, minute;
  if (!line.starts_with("R:") || !Digits(line, 2, 2, yy) || !Digits(line, 4, 2, month) ||
      !Digits(line, 6, 2, day) || line.size() < 9 || line[8] != '/' || !Digits(line, 9, 2, hour) ||
      !Digits(line, 11, 2, minute))
    return 0;
  const int year = yy < 80 ? 2000 + yy : 1900 + yy;
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59)
    return 0;
  return DaysFromDate(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60;
}

// Whether `start` holds the empty line that ends the header.
bool HoldsHeaderEnd(std::string_view start) {
  TextInput input{std::string(start), 0};
  std::string line;
  while (!input.AtEnd()) {
    ReadTextLine(input, line);
    if (line.empty()) return true;
  }
  return false;
}

}  // namespace

std::int64_t NewestReceiveStamp(std::string_view start) {
  // Lines in the convention of the mail files, as the export reads them.
  TextInput input{std::string(start), 0};
  std::string line;
  std::int64_t newest = 0;
  while (!input.AtEnd()) {
    ReadTextLine(input, line);
    if (line.empty()) break;
    newest = std::max(newest, StampOfLine(line));
  }
  return newest;
}

std::int64_t SecondsOf(const LocalTime& t) {
  return DaysFromDate(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 + t.minute * 60 +
         t.second;
}

std::int64_t MailDate(std::string_view dosName) {
  std::string start;
  std::uint64_t length = 0;
  for (std::size_t limit = kFirstRead;; limit *= 2) {
    if (!ReadFileStart(dosName, limit, start, length, FileRole::kNamedByContent)) return 0;
    if (start.size() >= length || limit >= kLastRead || HoldsHeaderEnd(start)) break;
  }
  if (const std::int64_t stamp = NewestReceiveStamp(start); stamp != 0) return stamp;
  const std::optional<LocalTime> written = LastWrittenAt(dosName);
  return written ? SecondsOf(*written) : 0;
}

}  // namespace dk
