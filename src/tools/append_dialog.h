// The main menu's append item: appends one system file to another.
#pragma once

#include <string>

#include "platform/console.h"
#include "tools/undo_place.h"

namespace dk {

// The dialog: the target and the file to append, then the copy. The names are relative to
// the current directory. A failure is kept in `footerNotice` for the main screen, which
// follows, as is a note of the bytes appended to a file of the mailbox directory `place`
// that could not be kept.
void AppendSystemFile(Console& console, std::string& footerNotice, const UndoPlace& place = {});

}  // namespace dk
