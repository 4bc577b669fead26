// Where a name leads in the end, for telling whether a directory lies inside another one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dk {

// Whether `dosName` is a directory strictly below the directory `dosRoot`, both taken as
// the file system resolves them: every symbolic link followed, "." and ".." gone. A name
// that leads out of the root through a link or "..", or to the root itself, is not below.
bool IsBelowDirectory(std::string_view dosName, std::string_view dosRoot);
// Where below `dosRoot` the directory `dosName` lies, resolved as IsBelowDirectory resolves
// them: "TEST\SUB", its names spelled as on disk. None where it is not below.
std::optional<std::string> PlaceBelowDirectory(std::string_view dosName, std::string_view dosRoot);
// Whether two names lead to the same directory, resolved as above; "" is the current one.
bool IsSameDirectory(std::string_view dosA, std::string_view dosB);

}  // namespace dk
