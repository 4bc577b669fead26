#include "platform/file_stamp.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>

#include "platform/dos_path.h"

namespace dk {

namespace {

constexpr std::int64_t kSecond = 1000000000;
constexpr int kMostWaits = 100;

std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * kSecond + t.tv_nsec;
}

// The clock the kernel stamps file times from.
std::int64_t FileSystemNow() {
  timespec now;
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Nanoseconds(now);
}

}  // namespace

std::optional<FileStamp> StampOf(std::string_view dosName) {
  struct stat st;
  if (::stat(ToHostPath(dosName).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.modifiedNs = Nanoseconds(st.st_mtim);
  stamp.changedNs = Nanoseconds(st.st_ctim);
  return stamp;
}

std::optional<FileStamp> SettledStampOf(std::string_view dosName) {
  for (int wait = 0;; ++wait) {
    std::optional<FileStamp> stamp = StampOf(dosName);
    if (!stamp) return stamp;
    const std::int64_t written = std::max(stamp->modifiedNs, stamp->changedNs);
    const std::int64_t now = FileSystemNow();
    // A time in the future (a clock set back, a file from elsewhere) never settles.
    if (now > written || written > now + kSecond || wait == kMostWaits) return stamp;
    const timespec pause{0, 1000000};
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace dk
