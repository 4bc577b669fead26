// Main-menu items 7 and 8 and the editor call every part of the tool uses.
#pragma once

#include <string>

#include "app/app_state.h"

namespace dk {

// Starts the editor of the settings on a file (a DOS name) and waits until it ends.
// False when no editor could be started.
bool RunEditor(App& app, const std::string& dosFileName);

// Item 7 edits the mailbox's INIT.QDV, item 8 its TRACE\SYSLOG.QDV.
void EditMailboxFile(App& app, int item);

}  // namespace dk
