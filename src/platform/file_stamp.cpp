// SettledStampOf, alike on every system: it waits on the file system's clock.
#include "platform/file_stamp.h"

#include <algorithm>

#include "platform/internal/file_system_clock.h"

namespace dk {

namespace {

constexpr std::int64_t kSecond = 1000000000;
constexpr int kMostWaits = 100;

}  // namespace

std::optional<FileStamp> SettledStampOf(std::string_view dosName) {
  for (int wait = 0;; ++wait) {
    std::optional<FileStamp> stamp = StampOf(dosName);
    if (!stamp) return stamp;
    const std::int64_t written = std::max(stamp->modifiedNs, stamp->changedNs);
    const std::int64_t now = FileSystemNow();
    // A time in the future (a clock set back, a file from elsewhere) never settles.
    if (now > written || written > now + kSecond || wait == kMostWaits) return stamp;
    PauseAMillisecond();
  }
}

}  // namespace dk
