// The main menu's database items: the record browser on the database of the item chosen.
#pragma once

#include "app/app_state.h"
#include "browser/browser_session.h"

namespace dk {

// The browser's view of the run: the records, the console, the clock and the runner of `app`.
BrowserSession SessionOf(App& app);

// Opens the database of app.mainMenuChoice and browses it until the sysop leaves.
Next BrowseMenuChoice(App& app);

}  // namespace dk
