// The start line of a 7plus part (" go_7+. 001 of 003 NAME.ZIP ...") and the name its part
// is exported under.
#pragma once

#include <string>
#include <string_view>

namespace dk {

bool IsSevenPlusStart(std::string_view line);
bool IsSevenPlusStop(std::string_view line);

struct SevenPlusPart {
  long part = 0;
  long parts = 0;
  std::string baseName;  // the name after the fifth word, up to its first "."
};

// Words are the pieces between single blanks; the third is the part number, the fifth the
// number of parts.
SevenPlusPart ParseSevenPlusStart(std::string_view line);

// base + ".pNN" (the part number in hexadecimal, at least two digits) for a file of several
// parts, base + ".7pl" for a single part.
std::string SevenPlusFileName(const SevenPlusPart& part, std::string_view base);

}  // namespace dk
