// `depotkeeper list KIND [DIR] [--where COND]... [--csv] [--fields]`: the records of the
// user, neighbour or BID file, or the mails of a board, one line each, without the screen.
#pragma once

#include "app/command_line.h"
#include "platform/clock.h"
#include "platform/text_output.h"

namespace dk {

// 0 when the records were listed; 1 when the settings, the init file, the board or the
// file cannot be found or read; 2 for a condition that is none (with the usage) or when
// the settings are not to be trusted. `clock` gives the day "-N" counts back from.
int RunListCommand(const CommandLine& line, Clock& clock, TextOutput& out, TextOutput& err);

}  // namespace dk
