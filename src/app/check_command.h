// `depotkeeper check [DIR]`: the mailbox check, one line per finding on standard output.
#pragma once

#include <string>
#include <vector>

#include "platform/text_output.h"

namespace dk {

// 0 when nothing was found, 1 when something was, 2 when the check could not run (no
// DPKR.CFG, no mailbox directory). Progress goes to `err` when it is a terminal. With
// `hostPaths` each finding names its file by its absolute host path, as a shell names it,
// in place of the DOS name.
int RunCheckCommand(const std::vector<std::string>& operands, TextOutput& out, TextOutput& err,
                    bool hostPaths = false);

}  // namespace dk
