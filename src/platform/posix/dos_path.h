// What the POSIX files of the platform need of DOS names beyond dos_path.h.
#pragma once

#include <string>
#include <string_view>

namespace dk {

// The host path of a DOS name, absolute (the current directory before a relative one), so
// that a later change of the current directory cannot send a deletion or a release
// elsewhere. The relative path when the current directory cannot be told.
std::string AbsoluteHostPath(std::string_view dosName);

}  // namespace dk
