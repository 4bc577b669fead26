// The record browser over the database of the current main-menu choice.
#pragma once

#include "app/app_state.h"
#include "browser/browser_state.h"

namespace dk {

// Opens the database of app.mainMenuChoice (1 to 6) and browses it until the sysop leaves.
Next OpenAndBrowse(App& app);

// The browser's cycle over an opened database: draws, reads the current record, hands each
// key to HandleKey, until a key leaves the browser.
Next RunBrowser(BrowserState& state);

}  // namespace dk
