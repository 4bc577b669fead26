// F1 in the user database: counts the users, those without home mailbox, name or
// language, and the empty slots. Record 1, the mailbox's own, is no user.
#pragma once

#include "db/browser_state.h"
#include "platform/console.h"

namespace dk {

void UserStatistics(Console& console, BrowserState& state);

}  // namespace dk
