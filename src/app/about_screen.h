// The main menu's author item: who made the tool and on what terms.
#pragma once

#include "app/app_state.h"

namespace dk {

// Shows the information screen until a key is pressed, and takes that key: the main menu
// shown next waits for a key of its own.
void AboutScreen(App& app);

}  // namespace dk
