// The command line of a Windows program, built from an argument vector. Windows hands a
// program one string, and the program's C runtime splits it again by fixed rules (blanks and
// tabs separate, "..." groups, backslashes count only before a quote); the quoting here
// undoes that split exactly, so one argument stays one argument whatever it holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dk {

// One argument as the C runtime's split gives it back.
std::string QuoteWindowsArgument(std::string_view argument);
// All arguments, quoted and joined by blanks.
std::string WindowsCommandLine(const std::vector<std::string>& argv);

}  // namespace dk
