// The external editor started from the browser on a mailbox file.
#pragma once

#include <string>

#include "browser/browser_session.h"

namespace dk {

// Runs the editor on the file; when none could be started, the list's footer says so.
void EditFile(BrowserSession& state, const std::string& dosName);

}  // namespace dk
