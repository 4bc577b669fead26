// Every board directory of a board tree, as the board scan lists them level by level.
#pragma once

#include <functional>
#include <string>

#include "platform/directory_files.h"

namespace dk {

// Calls `visit` with the DOS name of every directory the board scan lists below `root`,
// down to `depth` levels (1 for user mail; 2 for info mail, whose groups hold boards),
// each before the ones below it, and with the directory opened (null when it cannot be
// listed).
void ForEachBoardDirectory(
    const std::string& root, int depth,
    const std::function<void(const std::string& directory, const DirectoryFiles* files)>& visit);

}  // namespace dk
