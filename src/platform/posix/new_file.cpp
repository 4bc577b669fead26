#include "platform/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_path.h"
#include "platform/posix/file_changes.h"
#include "platform/posix/file_guard.h"
#include "platform/posix/trusted_path.h"

namespace dk {

namespace fc = file_changes;

namespace {

bool WriteAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = fc::Write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool WriteNewFile(std::string_view dosName, std::string_view bytes, std::string* err) {
  // The directory found through trusted links only, and the file made inside it by name.
  trusted_path::Found found;
  if (!file_guard::FindTrusted(ToHostPath(dosName), trusted_path::LastLink::kStop, found, dosName,
                               FileRole::kNamedByContent, err))
    return false;
  const int directory = found.directory.get();
  const char* name = found.name.c_str();
  // O_EXCL fails on any name that is there, a symbolic link (even one to nothing) included.
  const int fd = fc::OpenToWriteAt(directory, name,
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAllTo(fd, bytes) && fc::Sync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    fc::UnlinkAt(directory, name);
    return false;
  }
  file_guard::SyncDirectory(directory);
  return true;
}

}  // namespace dk
