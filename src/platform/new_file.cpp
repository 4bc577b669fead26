/*
 * Creates a file under a free name, writes the bytes in as many pieces as the system takes, and
 * syncs first the file, then its directory.
 */
#include "platform/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_path.h"
#include "platform/file_changes.h"
#include "platform/file_guard.h"

namespace dk {

namespace fc = file_changes;

namespace {

bool WriteAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = fc::Write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, otherwise the loop could turn forever.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool WriteNewFile(std::string_view dosName, std::string_view bytes) {
  const std::string host = ToHostPath(dosName);
  // O_EXCL fails on any name that is there, a symbolic link (even one to nothing) included.
  const int fd = fc::OpenToWrite(host.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAllTo(fd, bytes) && fc::Sync(fd) == 0;
  // The close stands before `ok` in the condition, so that it runs after a failed write too.
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    fc::Unlink(host.c_str());
    return false;
  }
  file_guard::SyncDirectoryOf(host);
  return true;
}

}  // namespace dk
