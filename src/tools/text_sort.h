// The sort of a text file by its lines, done by the tool itself. The result is built in
// "sort.tmp", which then takes the file's place.
#pragma once

#include <string_view>
#include <vector>

namespace dk {

// The lines of a text in the DOS convention: a CR ends a line together with an LF right
// after it; every other byte, a lone LF and NUL included, belongs to the line. The end of
// the text ends a last line that has no CR.
std::vector<std::string_view> SplitLines(std::string_view text);

// The lines in ascending order of CompareFolded; lines that compare equal keep their order.
std::vector<std::string_view> SortLines(std::string_view text);

// Every line is written with CR LF. False when the file cannot be read or the result cannot
// be written or put in its place.
[[nodiscard]] bool SortTextFile(std::string_view name);

}  // namespace dk
