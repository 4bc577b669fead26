// Working files that only a DepotKeeper stopped hard leaves behind: the working copies of
// the databases, the board work lists in temp, sort.tmp, the temporaries of a replacement,
// and the locks beside the mailbox's files. Run while no DepotKeeper works on the mailbox,
// they are all findings.
#pragma once

#include <string>

#include "check/check_report.h"
#include "core/run_records.h"

namespace dk {

// The mailbox directory, its temp and FWD directories and the current directory. The
// board directories are looked at with their lists.
void CheckWorkingFiles(const ToolConfig& config, CheckReport& report);

// A lock file (lock_file.h), found in a directory: which process holds it, whether that
// one still runs.
void CheckLockFile(const std::string& file, CheckReport& report);

}  // namespace dk
