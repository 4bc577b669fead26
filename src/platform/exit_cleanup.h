// Work that must be done however the tool ends. Code that leaves something behind while it
// runs (a working file, say) registers how to tidy it up and removes the entry once it has
// tidied up itself. main() runs what is left on every way out, also when the terminal went
// away or a signal asked the tool to stop.
#pragma once

#include <functional>

namespace dk {

using ExitCleanupId = int;

ExitCleanupId AddExitCleanup(std::function<void()> action);
void RemoveExitCleanup(ExitCleanupId id);
// Runs every registered action once, the newest first, and empties the list. An action
// that throws does not keep the others from running.
void RunExitCleanups();

}  // namespace dk
