// F1 in the user database: counts users without home mailbox, name or language.
#pragma once

#include "browser/browser_state.h"

namespace dk {

void UserStatistics(BrowserState& state);

}  // namespace dk
