// F9 queues the current mail for forwarding through a trigger file.
#pragma once

#include <optional>

#include "browser/browser_state.h"

namespace dk {

void ForwardMail(BrowserState& state);

}  // namespace dk
