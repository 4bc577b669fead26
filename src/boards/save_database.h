// Saving the browser's working file over the mailbox's files, and closing the browser.
#pragma once

#include <string>
#include <string_view>

#include "db/browser_state.h"
#include "platform/console.h"

namespace dk {

// Puts the working file in the place of the mailbox's file (the system files), writes a
// mail list back with its mail headers (user and info mail), or writes a trigger file.
// False when the save failed; the sysop has been told and the mailbox's file is as before.
// Otherwise state.infoNotice tells the outcome: how many records were changed and erased,
// and whether the mailbox's changes were taken in.
[[nodiscard]] bool SaveDatabase(Console& console, const ToolConfig& config, BrowserState& state);

// What row 24 says while the changes of a user, address or BID database are in a working
// copy that a save could not put in the place of the mailbox's file.
std::string SaveFailedNotice(DatabaseKind kind);

// Closes the working files, deletes them and sets the board depth back to 0. A working copy
// that could not be saved is kept, and its notice goes to `footerNotice`. The main screen
// comes next.
void CloseBrowser(const ToolConfig& config, BoardLevel& board, std::string& footerNotice,
                  BrowserState& state);

}  // namespace dk
