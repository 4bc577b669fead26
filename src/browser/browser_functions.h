// The browser's functions: the space bar's menu and the running of the function chosen by
// a key or by the menu.
#pragma once

#include <optional>

#include "browser/browser_session.h"

namespace dk {

// True where the browser offers functions: the user, address and BID databases, and the
// mail lists and trigger files below the top level of their trees.
bool FunctionsOffered(BrowserSession& state);

// The function menu of the database shown; the item chosen, 0 after Esc.
int ChooseFunction(BrowserSession& state);

// Runs function `action` (an item number of the database's menu). Nothing when the cycle
// goes on, otherwise what comes next.
std::optional<Next> RunFunction(BrowserSession& state, int action);

}  // namespace dk
