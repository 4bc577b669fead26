// The external editor started from the browser on a mailbox file.
#pragma once

#include <string>

#include "browser/browser_session.h"

namespace dk {

// Runs the editor on the file; when none could be started, the list's footer says so.
void EditFile(BrowserSession& state, const std::string& dosName);

// The same for a mail file, whose name came from a list row or a trigger line: a symbolic
// link, a FIFO or a device at that name is not handed to the editor (which would follow it,
// or wait on it), and the footer says why.
void EditMailFile(BrowserSession& state, const std::string& dosName);

}  // namespace dk
