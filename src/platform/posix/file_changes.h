// The system calls by which the platform layer changes files, each counted through
// AllowFileChange (fault_injection.h) before it is made. A refused write or sync fails
// with ENOSPC, as on a full disk.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/fault_injection.h"

namespace dk::file_changes {

inline int Refused() {
  errno = ENOSPC;
  return -1;
}

inline ssize_t Write(int fd, const void* data, std::size_t size) {
  if (!AllowFileChange(true)) return Refused();
  return ::write(fd, data, size);
}

inline ssize_t WriteAt(int fd, const void* data, std::size_t size, off_t offset) {
  if (!AllowFileChange(true)) return Refused();
  return ::pwrite(fd, data, size, offset);
}

// Copies up to `size` bytes from `in` to `out` inside the kernel, both at their offsets.
inline ssize_t CopyRange(int in, int out, std::size_t size) {
  if (!AllowFileChange(true)) return Refused();
  return ::copy_file_range(in, nullptr, out, nullptr, size, 0);
}

inline int Sync(int fd) {
  if (!AllowFileChange(true)) return Refused();
  return ::fsync(fd);
}

// An open that may create or empty the file.
inline int OpenToWrite(const char* path, int flags, mode_t mode = 0666) {
  AllowFileChange(false);
  return ::open(path, flags, mode);
}

// The forms below work in a directory the caller holds open, so that a directory swapped
// after it was found cannot move the change elsewhere.
inline int OpenToWriteAt(int directory, const char* name, int flags, mode_t mode = 0666) {
  AllowFileChange(false);
  return ::openat(directory, name, flags, mode);
}

inline int UnlinkAt(int directory, const char* name) {
  AllowFileChange(false);
  return ::unlinkat(directory, name, 0);
}

inline int RenameAt(int fromDirectory, const char* from, int toDirectory, const char* to) {
  AllowFileChange(false);
  return ::renameat(fromDirectory, from, toDirectory, to);
}

inline int MakeDirectoryAt(int directory, const char* name, mode_t mode = 0777) {
  AllowFileChange(false);
  return ::mkdirat(directory, name, mode);
}

inline int RemoveDirectoryAt(int directory, const char* name) {
  AllowFileChange(false);
  return ::unlinkat(directory, name, AT_REMOVEDIR);
}

// A second name for a file, never following a link in its place. A test may have it
// refused as on another file system (RefuseHardLinks).
inline int LinkAt(int fromDirectory, const char* from, int toDirectory, const char* to) {
  AllowFileChange(false);
  if (HardLinksRefused()) {
    errno = EXDEV;
    return -1;
  }
  return ::linkat(fromDirectory, from, toDirectory, to, 0);
}

// A rename that never replaces what is at `to` (EEXIST then). A test may have it refused as
// between two file systems (RefuseHardLinks).
inline int MoveWithoutReplaceAt(int fromDirectory, const char* from, int toDirectory,
                                const char* to) {
  AllowFileChange(false);
  if (HardLinksRefused()) {
    errno = EXDEV;
    return -1;
  }
  return ::renameat2(fromDirectory, from, toDirectory, to, RENAME_NOREPLACE);
}

inline int Unlink(const char* path) {
  AllowFileChange(false);
  return ::unlink(path);
}

inline int Truncate(const char* path, off_t length) {
  AllowFileChange(false);
  return ::truncate(path, length);
}

// Cuts the open file back to `length` only when it still ends at `end`, looked at right
// before the cut: 1 when it ends elsewhere (someone wrote after `end`), so nothing is cut.
inline int CutBackIfEndsAt(int fd, off_t end, off_t length) {
  AllowFileChange(false);
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  if (st.st_size != end) return 1;
  return ::ftruncate(fd, length);
}

inline int ChangeMode(int fd, mode_t mode) {
  AllowFileChange(false);
  return ::fchmod(fd, mode);
}

inline int MakeTempFile(char* pattern) {
  AllowFileChange(false);
  return ::mkstemp(pattern);
}

inline int ChangeOwner(int fd, uid_t owner, gid_t group) {
  AllowFileChange(false);
  return ::fchown(fd, owner, group);
}

inline int SetAttribute(int fd, const char* name, const void* value, std::size_t size) {
  AllowFileChange(false);
  return ::fsetxattr(fd, name, value, size, 0);
}

// Puts a directory's entries on disk, so that a rename in it survives a power cut. It
// writes no data of its own: a full disk does not refuse it.
inline int SyncDirectory(int fd) {
  AllowFileChange(false);
  return ::fsync(fd);
}

}  // namespace dk::file_changes
