// The stamp of a file the platform layer holds open (file_stamp.h), for the stream files:
// each system's file of file_stamp.h gives it.
#pragma once

#include <optional>

#include "platform/file_stamp.h"

namespace dk {

// `fd` as the stream files keep it (on Windows an adopted handle). None for no regular file.
std::optional<FileStamp> StampOfOpenFile(int fd);

}  // namespace dk
