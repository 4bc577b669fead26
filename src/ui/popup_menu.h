// The tool's only selection control: a framed list of items, moved with the cursor keys,
// confirmed with Enter, abandoned with Esc. Closing blanks the whole box area.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace dk {

// Items are separated by "|". On entry `selection` is the item to highlight first (0 means
// item 1); on return it is the chosen item 1..N, 0 after Esc, or -1 when there are more
// than 24 items (then nothing is drawn).
void PopupMenu(Console& console, int x, int y, std::string_view items, int& selection);

}  // namespace dk
