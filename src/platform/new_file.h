// A file made new by the tool for the sysop (an exported mail), beside nothing it could
// overwrite: the name must not be there yet, not even as a symbolic link.
#pragma once

#include <string>
#include <string_view>

namespace dk {

// Creates the file with the usual permission bits for new files, writes the bytes and puts
// the file on disk. False when the name is taken (by anything, a link included) or a write
// failed; a file half-written is removed again. A symbolic link of another user's on the way
// gives the notice in `err` (see dos_file.h).
[[nodiscard]] bool WriteNewFile(std::string_view dosName, std::string_view bytes,
                                std::string* err = nullptr);

}  // namespace dk
