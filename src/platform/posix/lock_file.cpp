#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/dos_path.h"
#include "platform/posix/dos_path.h"
#include "platform/posix/file_changes.h"
#include "platform/working_files.h"

namespace dk {

namespace {

constexpr int kAttempts = 3;
constexpr std::size_t kMostPidBytes = 32;
constexpr std::size_t kMostIdBytes = 64;

// The identity of this start of the system, where the system gives one (Linux). A lock
// made before the last restart names a process of that earlier start.
std::string BootId() {
  const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  char bytes[kMostIdBytes];
  const ssize_t n = ::read(fd, bytes, sizeof bytes);
  ::close(fd);
  std::string id(bytes, n > 0 ? static_cast<std::size_t>(n) : 0);
  if (id.ends_with('\n')) id.pop_back();
  return id.find('\n') == std::string::npos ? id : "";
}

// What this run writes into its lock: its process number, then the system's start.
std::string LockContent() {
  std::string content = std::to_string(::getpid()) + "\n";
  if (const std::string boot = BootId(); !boot.empty()) content += boot + "\n";
  return content;
}

struct Holder {
  std::int64_t pid = 0;
  std::string bootId;  // empty when the lock does not say
};

// What a lock file holds: the process number and its line end, then, where the system
// gives one, the identity of the system's start and its line end; nothing else.
std::optional<Holder> HolderIn(int fd) {
  char bytes[kMostPidBytes + kMostIdBytes];
  ssize_t n;
  do {
    n = ::read(fd, bytes, sizeof bytes);
  } while (n < 0 && errno == EINTR);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof bytes)) return std::nullopt;
  const std::string_view text(bytes, static_cast<std::size_t>(n));
  const std::size_t end = text.find('\n');
  if (end == 0 || end == std::string_view::npos || end >= kMostPidBytes) return std::nullopt;
  Holder holder;
  for (char c : text.substr(0, end)) {
    if (c < '0' || c > '9') return std::nullopt;
    holder.pid = holder.pid * 10 + (c - '0');
  }
  if (holder.pid <= 0 || holder.pid > INT_MAX) return std::nullopt;
  const std::string_view rest = text.substr(end + 1);
  if (rest.empty()) return holder;
  if (!rest.ends_with('\n') || rest.find('\n') != rest.size() - 1) return std::nullopt;
  holder.bootId = std::string(rest.substr(0, rest.size() - 1));
  return holder;
}

// Whether the process that made the lock still runs. One of an earlier start of the system
// does not, whatever process has its number now.
bool Running(const Holder& holder) {
  if (!holder.bootId.empty() && holder.bootId != BootId()) return false;
  return ::kill(static_cast<pid_t>(holder.pid), 0) == 0 || errno == EPERM;
}

// The lock at `host` opened for reading: never through a link, never blocking on a FIFO.
int OpenLock(const std::string& host) {
  return ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

bool IsRegular(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool SameFile(int fd, const std::string& host) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::lstat(host.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

enum class Found { kGone, kHeld, kForeign, kCannot };

// The lock another run made. A stale one is deleted, under an flock of its own so that of
// two tools taking it over at once only one deletes it: the other then finds the name no
// longer that file and looks again.
Found LookAtLock(const std::string& host, std::int64_t& pid) {
  const int fd = OpenLock(host);
  if (fd < 0) return errno == ENOENT ? Found::kGone : Found::kForeign;
  const std::optional<Holder> holder = IsRegular(fd) ? HolderIn(fd) : std::nullopt;
  Found found = Found::kForeign;
  if (holder && Running(*holder)) {
    pid = holder->pid;
    found = Found::kHeld;
  } else if (holder) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    const bool deleted =
        !SameFile(fd, host) || file_changes::Unlink(host.c_str()) == 0 || errno == ENOENT;
    // A stale lock the tool may not delete: no lock can be made there.
    found = deleted ? Found::kGone : Found::kCannot;
  }
  ::close(fd);
  return found;
}

}  // namespace

std::optional<LockHolder> LockHolderOf(std::string_view lockDosName) {
  const int fd = OpenLock(ToHostPath(lockDosName));
  if (fd < 0) return std::nullopt;
  const std::optional<Holder> holder = IsRegular(fd) ? HolderIn(fd) : std::nullopt;
  ::close(fd);
  if (!holder) return std::nullopt;
  return LockHolder{holder->pid, Running(*holder)};
}

bool FileLock::Take(std::string_view dosName, std::string* err) {
  Release();
  const std::string name = LockFileName(dosName);
  const std::string host = AbsoluteHostPath(name);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int fd = file_changes::OpenToWrite(
        host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // Registered only once it is this run's: a signal must never delete another's lock.
      RegisterWorkingFile(host);
      const std::string content = LockContent();
      if (file_changes::Write(fd, content.data(), content.size()) !=
          static_cast<ssize_t>(content.size())) {
        // A lock without its number would stop every later run: none then.
        ::close(fd);
        file_changes::Unlink(host.c_str());
        UnregisterWorkingFile(host);
        return true;
      }
      name_ = host;
      handle_ = fd;
      return true;
    }
    if (errno != EEXIST) return true;
    std::int64_t pid = 0;
    switch (LookAtLock(host, pid)) {
      case Found::kGone:
        continue;
      case Found::kHeld:
        *err = HeldLockText(pid);
        return false;
      case Found::kForeign:
        *err = ForeignLockText(name);
        return false;
      case Found::kCannot:
        return true;
    }
  }
  // Taken over and made again by others each time: someone keeps at it.
  *err = ForeignLockText(name);
  return false;
}

void FileLock::Release() {
  if (handle_ == kNone) return;
  const int fd = static_cast<int>(handle_);
  if (SameFile(fd, name_)) file_changes::Unlink(name_.c_str());
  ::close(fd);
  UnregisterWorkingFile(name_);
  handle_ = kNone;
  name_.clear();
}

}  // namespace dk
