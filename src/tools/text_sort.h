// The sort of a text file by its lines, done by the tool itself. The result is built in
// "sort.tmp", which then takes the file's place.
#pragma once

#include <string_view>
#include <vector>

#include "tools/undo_place.h"

namespace dk {

// The lines of a text: a line ends at CR LF, at a CR alone or at an LF alone; every other
// byte, NUL included, belongs to the line. The end of the text ends a last line that has no
// line end.
std::vector<std::string_view> SplitLines(std::string_view text);

// The line end a sorted file is written with: LF when its lines end in LF alone (it holds
// LFs and no CR), otherwise CR LF.
std::string_view LineEndOf(std::string_view text);

// Where a DOS end-of-file mark (Ctrl-Z) that is the text's last line starts; the size of the
// text when there is none. The mark stays last: programs that stop at it would otherwise
// see an empty file.
std::size_t EndMarkStart(std::string_view text);

// The lines in ascending order of CompareFolded; lines that compare equal keep their order.
std::vector<std::string_view> SortLines(std::string_view text);

// The lines before an end-of-file mark sorted, each written with the file's line end, then
// the mark as it stood. False when the file cannot be read or the result cannot be written
// or put in its place; a file refused gives the notice in `err` (see dos_file.h). With
// `version` the file replaced is kept in the undo store (see PutSortTempInPlace).
[[nodiscard]] bool SortTextFile(std::string_view name, std::string* err = nullptr,
                                SortVersion* version = nullptr);

}  // namespace dk
