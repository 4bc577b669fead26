// The small text operations the whole tool shares. Their results at the edges matter:
// records, settings lines and directory names all pass through them.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace dk {

// Cleans a field taken from a record: the text ends before its first NUL; leading blanks
// and NULs go; without a NUL trailing blanks go too. A text of only blanks stays as it is.
void TrimField(std::string& text);
std::string Trimmed(std::string_view text);

// Reads the next line in the DOS convention: up to a CR, which ends the line together with
// an LF right after it. An LF elsewhere stays in the line, and so does a CR that follows
// such an LF. NULs are dropped; the end of the data ends the last line.
void ReadTextLine(TextInput& file, std::string& line);

// text keeps the part before the first separator, rest gets the part after it; without a
// separator text stays and rest is empty.
void SplitAtFirst(std::string& text, std::string& rest, char separator);

// text keeps the part before the last occurrence of the character (empty when there is none).
void CutAtLast(std::string& text, char c);

}  // namespace dk
