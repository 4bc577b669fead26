// Names that come from file contents or from the sysop and become file names: they must
// name a file in the one directory meant, never a path.
#pragma once

#include <string>
#include <string_view>

namespace dk {

// The part after the last "\", "/", "#" or ":".
std::string LastNameComponent(std::string_view name);

// Not empty, not "." or "..", and free of separators, drive colons and control characters.
bool IsPlainName(std::string_view name);

// A plain name that is also one word fit for the middle of a DOS file name: no blank, no
// dot and none of the characters DOS refuses in names.
bool IsFileNameWord(std::string_view name);

}  // namespace dk
