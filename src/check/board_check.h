// One board directory: its LIST.QDV line by line, the mail file of every row, and the
// files of the directory that no row names.
#pragma once

#include <string>

#include "check/check_report.h"
#include "platform/directory_files.h"

namespace dk {

// `board` is the open directory, `directory` its DOS name. Sub-directories are left to the
// caller.
void CheckBoardDirectory(const DirectoryFiles& board, const std::string& directory,
                         CheckReport& report);

}  // namespace dk
