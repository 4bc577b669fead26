// `depotkeeper purge --all [DIR]` and `depotkeeper purge BOARD...`: the purge of F8
// without the screen, one line per board.
#pragma once

#include "app/command_line.h"
#include "platform/text_output.h"

namespace dk {

// 0 when every board was purged; 1 when one could not be (not found, outside USERPATH and
// INFOPATH, list no file or not readable or not written), the others being purged all the
// same; 2 when another DepotKeeper works on a board, or when the purge cannot run (no
// directory, settings or init file). `line.quiet` tells only boards with removals (errors
// always), `line.dryRun` tells what would be removed and changes nothing.
int RunPurgeCommand(const CommandLine& line, TextOutput& out, TextOutput& err);

}  // namespace dk
