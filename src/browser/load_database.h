// The opening of a database as the sysop sees it.
#pragma once

#include <string>

#include "db/database.h"
#include "platform/console.h"

namespace dk {

// Opens the database of `kind` as OpenDatabase does, after drawing the frame and "Datei wird
// geladen...". When it cannot be opened the message goes on the status row and, with the
// reason below it where a file was refused, into `footerNotice`: the main screen follows at
// once and would wipe the status row away.
bool LoadDatabase(Console& console, const ToolConfig& config, const BoardLevel& board,
                  DatabaseKind kind, std::string& footerNotice, Database& db,
                  bool leftCopy = false);

}  // namespace dk
