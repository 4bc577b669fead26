// The program's spine: start-up, the screen frame, the main screen with its menu, the
// dispatch of the chosen item, and the one loop that joins them.
#pragma once

#include "app/app_state.h"

namespace dk {

Next MainScreen(App& app);
Next RunMenuChoice(App& app);

// Start-up order and the main loop, until Exit. The stack depth stays the same however
// long the sysop works: operations return what comes next instead of calling it.
void RunProgram(App& app);
// The same with the settings read already into app.config, as the program starts when it
// took the mailbox owner's identity right after reading them.
void RunStartedProgram(App& app);

}  // namespace dk
