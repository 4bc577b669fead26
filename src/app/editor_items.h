// Main-menu items 7 and 8: the external editor on the mailbox's init file and log.
#pragma once

#include "app/app_state.h"
#include "ui/editor_notice.h"

namespace dk {

// Item 7 edits the mailbox's INIT.QDV, item 8 its TRACE\SYSLOG.QDV. The main screen shown
// next tells when no editor could be started.
void EditMailboxFile(App& app, int item);

}  // namespace dk
