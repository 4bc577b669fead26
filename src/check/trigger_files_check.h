// The forward-trigger files in the mailbox's FWD directory: every user or info mail line
// must lead to a board and to a mail of its list, as the trigger browser looks them up.
#pragma once

#include "check/check_report.h"
#include "core/run_records.h"

namespace dk {

void CheckTriggerFiles(const ToolConfig& config, const MailboxInit& init, CheckReport& report);

}  // namespace dk
