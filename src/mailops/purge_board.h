// F8 drops the erased mails from the list and deletes their files; the board is reloaded.
#pragma once

#include <optional>

#include "db/browser_state.h"
#include "platform/console.h"

namespace dk {

Next PurgeBoard(Console& console, BrowserState& state);

}  // namespace dk
