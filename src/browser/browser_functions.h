// The browser's functions: the space bar's menu and the running of the function chosen by
// a key or by the menu.
#pragma once

#include <optional>

#include "browser/browser_state.h"

namespace dk {

// True where the browser offers functions: the user, address and BID databases, and the
// mail lists and trigger files below the top level of their trees.
bool FunctionsOffered(BrowserState& state);

// The function menu of the database shown; the item chosen, 0 after Esc.
int ChooseFunction(BrowserState& state);

// Runs function `action` (an item number of the database's menu). Nothing when the cycle
// goes on, otherwise what comes next.
std::optional<Next> RunFunction(BrowserState& state, int action);

}  // namespace dk
