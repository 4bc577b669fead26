// The main menu's configuration item: the tool's settings edited, loaded from and saved
// to DPKR.CFG.
#pragma once

#include <string_view>

#include "app/app_state.h"

namespace dk {

// What the footer says when DPKR.CFG could not be written.
std::string_view ConfigNotSavedText();

// Runs until Esc in its menu, then reads the mailbox's init file again from the (possibly
// new) mailbox path. The main screen is not redrawn meanwhile.
void ConfigDialog(App& app);

}  // namespace dk
