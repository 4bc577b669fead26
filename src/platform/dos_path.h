// DOS file names and the host file system.
//
// Every file name inside the tool is a DOS name, built as the mailbox's own programs build
// them and shown on screen as such. It becomes a host path only here:
// - "\" and "/" both separate; a name that starts with a separator starts at the root, any
//   other is relative to the current directory;
// - a drive letter "X:" stands for the directory in the environment variable DPKR_DRIVE_X
//   when that is set, otherwise for the root;
// - each component that exists is matched without regard to case (letters a to z), the
//   exact spelling first, else the first match in name order; a component that does not
//   exist keeps its spelling, so a new file is created as named;
// - names are code page 437 inside the tool and UTF-8 on the host.
#pragma once

#include <string>
#include <string_view>

namespace dk {

std::string ToHostPath(std::string_view dosName);
// The host path with every component spelled as given, found without looking at the file
// system. Whenever that path exists it is what ToHostPath gives, so a caller may try it first.
std::string ExactHostPath(std::string_view dosName);

// A host path (UTF-8, "/" separating) with each component that exists matched without
// regard to case as above: a program named with its path, which the configuration dialog
// stores upper-cased, is found as DOS would find it.
std::string MatchHostPath(std::string_view hostPath);

// Letters a to z turned into A to Z; every other byte stays.
std::string UpperAscii(std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace dk
