// The program's spine: start-up, the screen frame, the main screen with its menu, the
// dispatch of the chosen item, and the one loop that joins them.
#pragma once

#include "app/app_state.h"

namespace dk {

// Grey on blue everywhere, a black work area on rows 5 to 19, lines on rows 4 and 20.
void DrawScreenFrame(Console& console);

Next MainScreen(App& app);
Next RunMenuChoice(App& app);

// Start-up order and the main loop, until Exit. The stack depth stays the same however
// long the sysop works: operations return what comes next instead of calling it.
void RunProgram(App& app);

}  // namespace dk
