// Main-menu item 12: who made the tool and on what terms.
#pragma once

#include "app/app_state.h"

namespace dk {

// Shows the information screen until a key is pressed. The key stays pending, so the main
// menu shown next acts on it.
void AboutScreen(App& app);

}  // namespace dk
