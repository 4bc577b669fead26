// F9 queues the current mail for forwarding through a trigger file; the footer then names
// the file and the line written.
#pragma once

#include <optional>

#include "db/browser_state.h"
#include "platform/console.h"

namespace dk {

void ForwardMail(Console& console, const ToolConfig& config, Remembered& remembered,
                 BrowserState& state);

}  // namespace dk
