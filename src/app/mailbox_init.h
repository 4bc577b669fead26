// The mailbox's own settings file init.qdv, read (never written).
#pragma once

#include "app/app_state.h"

namespace dk {

// Reads mailbox path + "init.qdv". False (and systemFilesMissing set) when it cannot be
// opened.
bool ReadMailboxInit(const ToolConfig& config, MailboxInit& init);

}  // namespace dk
