// The mailbox's record files: users.qdv, hadr2.qdv and bids2.qdv.
#pragma once

#include <string>

#include "check/check_report.h"

namespace dk {

// Each file must be there, readable, and hold record 1 and a whole number of records.
void CheckRecordFiles(const std::string& mailboxPath, CheckReport& report);

}  // namespace dk
