// The whole mailbox checked, reading only: settings, init file, record files, every board
// of both trees with its mail files, the trigger files, and left-behind working files.
#pragma once

#include <string>

#include "check/check_report.h"
#include "core/run_records.h"

namespace dk {

// The directory the mailbox path stands for: file names are appended to the path, so it
// is the part up to its last separator ("." for a path without one).
std::string MailboxDirectory(const ToolConfig& config);

// `config` and `init` are read as the screen reads them at start-up.
void CheckMailbox(const ToolConfig& config, const MailboxInit& init, CheckReport& report);

}  // namespace dk
