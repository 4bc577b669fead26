// The mailbox's record files: users.qdv, hadr2.qdv and bids2.qdv.
#pragma once

#include <string>

#include "check/check_report.h"

namespace dk {

// Each file must be there and hold a whole number of records.
void CheckRecordFiles(const std::string& mailboxPath, CheckReport& report);

}  // namespace dk
