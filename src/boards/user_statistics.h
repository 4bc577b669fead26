// F1 in the user database: counts users without home mailbox, name or language.
#pragma once

#include "db/browser_state.h"
#include "platform/console.h"

namespace dk {

void UserStatistics(Console& console, BrowserState& state);

}  // namespace dk
