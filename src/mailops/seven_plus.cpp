/*
 * Recognises the start and stop lines of 7plus parts in mail text, reads part number, part count
 * and base name from a start line, and builds the file name a part is stored under.
 */
#include "mailops/seven_plus.h"

#include <vector>

namespace dk {

namespace {

// Leading decimal digits; a word that does not begin with a digit counts as 0.
long LeadingNumber(std::string_view word) {
  long value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') break;
    // Digits past the ninth are dropped, so the value stays below 1000000000 and fits a 32-bit
    // long.
    if (value < 100000000) value = value * 10 + (c - '0');
  }
  return value;
}

// At least two digits: 0 gives "00", 11 gives "0B", 256 gives "100".
std::string Hex(long value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), kDigits[static_cast<std::size_t>(value % 16)]);
    value /= 16;
  } while (value > 0);
  if (out.size() < 2) out.insert(out.begin(), '0');
  return out;
}

}  // namespace

bool IsSevenPlusStart(std::string_view line) {
  return line.starts_with(" go_7+");
}

bool IsSevenPlusStop(std::string_view line) {
  return line.starts_with(" stop_7+");
}

// The leading blank makes word 0 empty, so " go_7+. 002 of 011 PROG.EXE" has 002 as word 2 and 011
// as word 4, and the rest up to the dot gives "PROG". A doubled blank would shift the words; a
// short line leaves later fields at their defaults.
SevenPlusPart ParseSevenPlusStart(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (words.size() < 5) {
    const std::size_t blank = line.find(' ', pos);
    if (blank == std::string_view::npos) {
      words.push_back(line.substr(pos));
      pos = line.size();
      break;
    }
    words.push_back(line.substr(pos, blank - pos));
    pos = blank + 1;
  }
  SevenPlusPart part;
  if (words.size() > 2) part.part = LeadingNumber(words[2]);
  if (words.size() > 4) part.parts = LeadingNumber(words[4]);
  if (words.size() == 5) {
    std::string_view rest = line.substr(pos);
    part.baseName = std::string(rest.substr(0, rest.find('.')));
  }
  return part;
}

// Part 11 of 12 becomes base + ".p0B".
std::string SevenPlusFileName(const SevenPlusPart& part, std::string_view base) {
  if (part.parts > 1) return std::string(base) + ".p" + Hex(part.part);
  return std::string(base) + ".7pl";
}

}  // namespace dk
