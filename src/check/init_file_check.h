// The mailbox's init file and the two board directories it names.
#pragma once

#include "check/check_report.h"
#include "core/run_records.h"

namespace dk {

// `init` is as ReadMailboxInit left it: an init.qdv that is missing, cannot be read, is
// empty or names no USERPATH or INFOPATH is one finding, and so is each of the two that is
// no directory. False when the file names no board trees, which are then not checked.
bool CheckInitFile(const ToolConfig& config, const MailboxInit& init, CheckReport& report);

}  // namespace dk
