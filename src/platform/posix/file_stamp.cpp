/*
 * Turns stat results into stamps of a file's state: device, inode, size and both times in
 * nanoseconds. Names and open descriptors go through the same conversion, so their stamps can be
 * compared field by field. Anything but a regular file, or a failed stat, yields no value.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>
#include <time.h>

#include <ctime>

#include "platform/dos_path.h"
#include "platform/internal/file_system_clock.h"
#include "platform/internal/open_file_stamp.h"

namespace dk {

namespace {

constexpr std::int64_t kSecond = 1000000000;

std::int64_t Nanoseconds(const timespec& t) {
  // Widened before multiplying, so 2 s and 5 ns give 2000000005 even where time_t is narrower.
  return static_cast<std::int64_t>(t.tv_sec) * kSecond + t.tv_nsec;
}

std::optional<FileStamp> StampOfStat(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.modifiedNs = Nanoseconds(st.st_mtim);
  stamp.changedNs = Nanoseconds(st.st_ctim);
  return stamp;
}

}  // namespace

// The kernel stamps file times from its coarse clock.
std::int64_t FileSystemNow() {
  timespec now;
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Nanoseconds(now);
}

void PauseAMillisecond() {
  const timespec pause{0, 1000000};
  ::nanosleep(&pause, nullptr);
}

std::optional<FileStamp> StampOf(std::string_view dosName) {
  struct stat st;
  if (::stat(ToHostPath(dosName).c_str(), &st) != 0) return std::nullopt;
  return StampOfStat(st);
}

std::optional<FileStamp> StampOfOpenFile(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return StampOfStat(st);
}

std::optional<LocalTime> LastWrittenAt(std::string_view dosName) {
  struct stat st;
  // stat follows links, so a link to a regular file gives its target's time.
  if (::stat(ToHostPath(dosName).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const std::time_t written = st.st_mtim.tv_sec;
  std::tm local{};
  if (!::localtime_r(&written, &local)) return std::nullopt;
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace dk
