// Saving the browser's working file over the mailbox's files, and closing the browser.
#pragma once

#include "browser/browser_state.h"

namespace dk {

// Puts the working file in the place of the mailbox's file (kinds 1 to 3), writes a mail
// list back with its mail headers (kinds 4 and 5), or writes a trigger file (kind 6).
// False when the save failed; the sysop has been told and the mailbox's file is as before.
bool SaveDatabase(BrowserState& state);

// Closes the working files, deletes them and sets the board depth back to 0. The main screen
// comes next.
void CloseBrowser(BrowserState& state);

}  // namespace dk
