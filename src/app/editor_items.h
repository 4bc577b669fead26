// The main menu's init file and log book items: the external editor on the mailbox's files.
#pragma once

#include "app/app_state.h"
#include "ui/editor_notice.h"

namespace dk {

// MainItem::kInitFile edits the mailbox's INIT.QDV, MainItem::kSyslog its TRACE\SYSLOG.QDV.
// The main screen shown next tells when no editor could be started.
void EditMailboxFile(App& app, MainItem item);

}  // namespace dk
