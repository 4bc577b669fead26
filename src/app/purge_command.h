// `depotkeeper purge --all [DIR]` and `depotkeeper purge BOARD...`: the purge of F8
// without the screen, one line per board.
#pragma once

#include "app/command_line.h"
#include "platform/text_output.h"

namespace dk {

// 0 when every board was purged; 1 when one could not be (not found, list not written),
// the others being purged all the same, or when the settings or the init file are missing.
int RunPurgeCommand(const CommandLine& line, TextOutput& out, TextOutput& err);

}  // namespace dk
