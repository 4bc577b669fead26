// The clock the file system stamps file times from, for SettledStampOf: each system's file
// of file_stamp.h gives it.
#pragma once

#include <cstdint>

namespace dk {

// Now, in the nanoseconds of FileStamp's times: as the file system's clock has it (which
// lags behind, a tick at a time), and as precise as the system tells.
std::int64_t FileSystemNow();
std::int64_t PreciseNow();
void PauseAMillisecond();

}  // namespace dk
