// Main-menu item 9: appends one system file to another.
#pragma once

#include "app/app_state.h"

namespace dk {

// The dialog: the target and the file to append, then the copy. The names are relative to
// the current directory. The main screen follows.
void AppendSystemFile(App& app);

}  // namespace dk
