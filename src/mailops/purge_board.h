// F8 drops the erased mails from the list and deletes their files; the board is reloaded.
#pragma once

#include <optional>

#include "browser/browser_state.h"

namespace dk {

Next PurgeBoard(BrowserState& state);

}  // namespace dk
