// The mailbox's own settings file init.qdv, read (never written).
#pragma once

#include "app/app_state.h"

namespace dk {

// Reads mailbox path + "init.qdv". A key the file lacks keeps the value of the previous
// reading. False when the file cannot be opened: then systemFilesMissing is set and the
// values the main screen shows are emptied.
bool ReadMailboxInit(const ToolConfig& config, MailboxInit& init);

}  // namespace dk
