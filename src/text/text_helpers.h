// The small text operations the whole tool shares. Their results at the edges matter:
// records, settings lines and directory names all pass through them.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace dk {

// Cleans a field taken from a record: the text ends before its first NUL; leading blanks
// and NULs go; without a NUL trailing blanks go too. A text of only blanks stays as it is.
void TrimField(std::string& text);
std::string Trimmed(std::string_view text);
// The same cleaning as a view into the text, for loops that must not copy (defined below:
// a loop over every record of a large file calls it for every field).
inline std::string_view TrimmedView(std::string_view text);

// Reads the next line in the DOS convention: up to a CR, which ends the line together with
// an LF right after it. An LF elsewhere stays in the line, and so does a CR that follows
// such an LF. NULs are dropped; the end of the data ends the last line.
void ReadTextLine(TextInput& file, std::string& line);

// text keeps the part before the first separator, rest gets the part after it; without a
// separator text stays and rest is empty.
void SplitAtFirst(std::string& text, std::string& rest, char separator);

// text keeps the part before the last occurrence of the character (empty when there is none).
void CutAtLast(std::string& text, char c);

inline std::string_view TrimmedView(std::string_view text) {
  // The fields are short: a plain loop finds their NUL sooner than a call of memchr.
  std::size_t nul = 0;
  while (nul < text.size() && text[nul] != '\0') ++nul;
  const bool nulAt = nul < text.size();
  std::string_view kept = text.substr(0, nul);
  std::size_t first = 0;
  while (first < kept.size() && kept[first] == ' ') ++first;
  if (first == kept.size()) {
    // Nothing but blanks before the end: they stay, unless a character other than blanks
    // and NULs follows the NUL.
    for (char c : text.substr(nul)) {
      if (c != ' ' && c != '\0') return {};
    }
    return kept;
  }
  if (!nulAt) {
    while (kept.back() == ' ') kept.remove_suffix(1);
  }
  return kept.substr(first);
}

}  // namespace dk
