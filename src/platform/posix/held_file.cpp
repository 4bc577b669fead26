#include "platform/held_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/internal/file_notice.h"
#include "platform/posix/file_changes.h"

namespace dk {

namespace fc = file_changes;

namespace {

constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Blocks for the first `length` bytes, so writing them cannot run out of room; the length
// stays, so nothing but the old text shows until it is overwritten.
int TakeRoom(int fd, off_t length) {
  if (!AllowFileChange(true)) return ENOSPC;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0) return 0;
  // A file system without it leaves the writes to find the room.
  return errno == EOPNOTSUPP || errno == ENOSYS ? 0 : errno;
}

int TruncateOpenFile(int fd, off_t length) {
  AllowFileChange(false);
  return ::ftruncate(fd, length);
}

}  // namespace

HeldFile::~HeldFile() {
  Close();
}

void HeldFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  writable_ = false;
}

bool HeldFile::Open(std::string_view dosName, std::string* err) {
  err->clear();
  const std::string host = ToHostPath(dosName);
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) return false;
  // Looked at before the open: opening a device can set it going.
  if (S_ISLNK(st.st_mode)) {
    *err = file_notice::kSymbolicLink;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *err = file_notice::kNoFile;
    return false;
  }
  fd_ = ::open(host.c_str(), O_RDWR | kOpenFlags);
  writable_ = fd_ >= 0;
  if (fd_ < 0 && (errno == EROFS || errno == EACCES || errno == EPERM))
    fd_ = ::open(host.c_str(), O_RDONLY | kOpenFlags);
  // The name may have changed between the two looks.
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    *err = fd_ < 0 && errno == ELOOP ? file_notice::kSymbolicLink : file_notice::kNoFile;
    Close();
    return false;
  }
  return true;
}

std::optional<Ownership> HeldFile::ownership() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
  return Ownership{st.st_uid, st.st_gid, (st.st_mode & (S_IWGRP | S_IWOTH)) != 0};
}

bool HeldFile::Read(std::string& bytes) const {
  bytes.clear();
  if (fd_ < 0) return false;
  char block[4096];
  for (off_t offset = 0;;) {
    const ssize_t n = ::pread(fd_, block, sizeof block, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(block, static_cast<std::size_t>(n));
    offset += n;
  }
}

// Not renamed into place like the mailbox's files: the identity the tool runs as may not
// create a file in the directory. The room is taken first, so a full disk stops the save
// before the first byte of the old text is overwritten.
bool HeldFile::Rewrite(std::string_view bytes) {
  if (fd_ < 0 || !writable_) return false;
  if (!bytes.empty() && TakeRoom(fd_, static_cast<off_t>(bytes.size())) != 0) return false;
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n =
        fc::WriteAt(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return TruncateOpenFile(fd_, static_cast<off_t>(bytes.size())) == 0 && fc::Sync(fd_) == 0;
}

}  // namespace dk
