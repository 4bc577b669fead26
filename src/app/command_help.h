// What the command line tells about itself: --help, --version and the short usage.
#pragma once

#include <string>
#include <string_view>

namespace dk {

// The whole help, for standard output.
std::string_view HelpText();
// One line: the program's name and version.
std::string VersionLine();
// The short usage after a wrong call, for standard error.
std::string UsageText(std::string_view error);

}  // namespace dk
