// Leaving the browser, and stepping into and out of the levels of the board tree.
#pragma once

#include <optional>

#include "browser/browser_session.h"

namespace dk {

// Into the board, group or trigger file of the current entry row.
Next StepIn(BrowserSession& state);
// Back to the level above, saving first when autosave is on. Nothing when the level stays
// shown: its save failed, or a failed save's changes are to be kept.
std::optional<Next> StepOut(BrowserSession& state);
// Back to the main screen. With autosave on the database is saved first: always when the
// menu's last item chose it, for Esc only in the user, address and BID databases. Nothing
// when the browser stays, as for StepOut.
std::optional<Next> LeaveBrowser(BrowserSession& state, bool fromMenu);

}  // namespace dk
