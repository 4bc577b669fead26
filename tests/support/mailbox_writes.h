// The running mailbox, played by a test: writes into the mailbox's files by their host
// paths, in place or at the end, as the mailbox makes them, without any code of the tool.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace dk::testing {

// Overwrites bytes of an existing file in place (a login rewrites the user's record).
inline bool WriteInPlace(const std::string& hostPath, std::size_t offset, std::string_view bytes) {
  const int fd = ::open(hostPath.c_str(), O_WRONLY);
  if (fd < 0) return false;
  const bool ok = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
                  static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && ok;
}

// Appends to a file, creating it when missing (a new user, a new mail's line).
inline bool AppendBytes(const std::string& hostPath, std::string_view bytes) {
  const int fd = ::open(hostPath.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && ok;
}

}  // namespace dk::testing
