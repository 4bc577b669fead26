// The mailbox's init file and the two board directories it names.
#pragma once

#include "check/check_report.h"
#include "core/run_records.h"

namespace dk {

// `init` is as ReadMailboxInit left it: a missing init.qdv, and a USERPATH or INFOPATH
// that is no directory, are findings.
void CheckInitFile(const ToolConfig& config, const MailboxInit& init, CheckReport& report);

}  // namespace dk
