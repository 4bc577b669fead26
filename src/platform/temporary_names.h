// The names of the temporary files the file layer writes before it renames them into
// place (dos_file.h): ".<name>.dkXXXXXX.tmp" beside a replaced file, six letters and digits
// no one can work out ahead. Earlier versions of the tool wrote ".<name>.dk<pid>.tmp" and
// ".dkcopy<pid>.tmp". Only a process killed outright leaves one behind.
#pragma once

#include <string_view>

namespace dk {

bool IsReplacementTemporary(std::string_view name);

}  // namespace dk
