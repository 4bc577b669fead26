// The names of the temporary files the file layer writes before it renames them into
// place (dos_file.h): ".<name>.dk<pid>.tmp" beside a replaced file, ".dkcopy<pid>.tmp"
// beside a copy. Only a process killed outright leaves one behind.
#pragma once

#include <string_view>

namespace dk {

bool IsReplacementTemporary(std::string_view name);

}  // namespace dk
