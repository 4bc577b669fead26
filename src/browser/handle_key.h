// One key of the browser: waits for it and acts on it.
#pragma once

#include <optional>

#include "browser/browser_session.h"

namespace dk {

// Nothing when the browser's cycle goes on; otherwise what the main loop runs next (the
// browser has then been left, or its level is to be scanned and opened anew).
std::optional<Next> HandleKey(BrowserSession& state);

}  // namespace dk
