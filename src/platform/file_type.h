// What a name in the file system is, looked at without following a symbolic link and without
// opening anything: opening a FIFO waits for a writer, opening a device can already act (a
// serial port waits for carrier, a watchdog arms).
#pragma once

#include <string_view>

namespace dk {

enum class FileType { kMissing, kRegular, kDirectory, kSymbolicLink, kFifo, kDevice, kOther };

// The name itself (a symbolic link is a link, wherever it leads).
FileType FileTypeOf(std::string_view dosName);

}  // namespace dk
