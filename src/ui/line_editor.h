// The tool's only text input: a one-line field of fixed width edited in place. The cursor is
// a coloured cell (cyan in overwrite mode, magenta in insert mode), not the terminal's own.
#pragma once

#include <string>

#include "platform/console.h"

namespace dk {

// Edits `text` in a field of `width` cells at column x, row y. Enter gives the edited text
// cleaned with TrimField (empty when it is all blanks); Esc gives the entry text unchanged,
// and so does Enter on a text longer than the field when nothing was typed. Keys already
// waiting when the editor starts are typed into the field. The field is left showing the
// result in grey on black.
void LineEditor(Console& console, int x, int y, int width, std::string& text);

}  // namespace dk
