// How the check names what stands at a file's name when it is no regular file.
#pragma once

#include <string>

#include "platform/file_type.h"

namespace dk {

// "ein Verzeichnis", "ein symbolischer Link", "eine FIFO", "ein Gerät", "eine Sonderdatei"
// (a socket), "nichts" for a name that is not there; "eine Datei" for a regular file.
std::string KindName(FileType type);

}  // namespace dk
