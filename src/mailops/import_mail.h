// F5 imports a file as a new mail of the board shown. Gives what comes next when the
// board changed (RunMenuChoice reloads it), nothing when the sysop gave up.
#pragma once

#include <optional>

#include "browser/browser_state.h"

namespace dk {

std::optional<Next> ImportMail(BrowserState& state);

}  // namespace dk
