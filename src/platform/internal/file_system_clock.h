// The clock the file system stamps file times from, for SettledStampOf: each system's file
// of file_stamp.h gives it.
#pragma once

#include <cstdint>

namespace dk {

// Now, in the nanoseconds of FileStamp's times.
std::int64_t FileSystemNow();
void PauseAMillisecond();

}  // namespace dk
