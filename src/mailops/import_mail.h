// F5 imports a file as a new mail of the board shown. Gives what comes next when the
// board changed (RunMenuChoice reloads it), nothing when the sysop gave up.
#pragma once

#include <optional>

#include "db/browser_state.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace dk {

std::optional<Next> ImportMail(Console& console, Clock& clock, const ToolConfig& config,
                               const MailboxInit& init, Remembered& remembered,
                               BrowserState& state);

}  // namespace dk
