// The commands of the command line, each run without the screen.
#pragma once

#include "app/command_line.h"
#include "platform/text_output.h"

namespace dk {

// Runs a command other than the screen; gives the program's exit status.
int RunCommand(const CommandLine& line, TextOutput& out, TextOutput& err);

}  // namespace dk
