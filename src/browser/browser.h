// The record browser over the database of the current main-menu choice.
#pragma once

#include "app/app_state.h"

namespace dk {

// Opens the database of app.mainMenuChoice (1 to 6) and browses it until the sysop leaves.
Next OpenAndBrowse(App& app);

}  // namespace dk
