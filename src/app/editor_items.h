// Main-menu items 7 and 8: the external editor on the mailbox's init file and log.
#pragma once

#include <string_view>

#include "app/app_state.h"

namespace dk {

// What the main screen's footer says when no editor could be started.
std::string_view EditorNotStartedText();

// Item 7 edits the mailbox's INIT.QDV, item 8 its TRACE\SYSLOG.QDV. The main screen shown
// next tells when no editor could be started.
void EditMailboxFile(App& app, int item);

}  // namespace dk
