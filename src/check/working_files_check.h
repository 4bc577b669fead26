// Working files that only a DepotKeeper stopped hard leaves behind: the working copies of
// the databases, the board work lists in temp, sort.tmp, and the temporaries of a
// replacement. Run while no DepotKeeper works on the mailbox, they are all findings.
#pragma once

#include "check/check_report.h"
#include "core/run_records.h"

namespace dk {

// The mailbox directory, its temp and FWD directories and the current directory. The
// board directories are looked at with their lists.
void CheckWorkingFiles(const ToolConfig& config, CheckReport& report);

}  // namespace dk
