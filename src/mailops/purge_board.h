// F8 drops the erased mails from the list and deletes their files; the board is reloaded.
// When the list cannot be written the sysop is told and stays in the board, his changes
// kept (none is returned).
#pragma once

#include <optional>

#include "db/browser_state.h"
#include "platform/console.h"

namespace dk {

std::optional<Next> PurgeBoard(Console& console, BrowserState& state);

}  // namespace dk
