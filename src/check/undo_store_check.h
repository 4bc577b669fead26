// The undo store beside the record files (platform/undo_store.h): its entries are the
// tool's own, no leftovers; a store that is no private directory of the mailbox user's,
// and entries left half made or broken, are findings.
#pragma once

#include "check/check_report.h"
#include "core/run_records.h"

namespace dk {

void CheckUndoStore(const ToolConfig& config, CheckReport& report);

}  // namespace dk
