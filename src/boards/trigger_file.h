// Forward trigger files: their lines as browser rows, and the rows written back.
#pragma once

#include <string>

#include "app/app_state.h"
#include "browser/browser_state.h"

namespace dk {

// Reads the trigger file of the level into the board work list and the link list.
void ReadTriggerFile(App& app);
// The directory of an info board below INFOPATH, through convname.qdv and bulletin.qdv;
// empty when none matches.
std::string ResolveInfoBoard(App& app, std::string board);
bool WriteTriggerFile(BrowserState& state);

}  // namespace dk
