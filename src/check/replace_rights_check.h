// Files of the mailbox the tool's user could not replace: left by a run as root, or of
// another user. Started as root on a mailbox of another user, the tool works as that user
// (platform/process_identity.h), and a save of such a file is refused.
#pragma once

#include "check/check_report.h"
#include "core/run_records.h"

namespace dk {

// The mailbox directory with its record files, init file, log, temp and FWD directories,
// and, with `boardTrees` (the init file names them), both board trees, each file or
// directory once.
void CheckReplaceRights(const ToolConfig& config, const MailboxInit& init, bool boardTrees,
                        CheckReport& report);

}  // namespace dk
