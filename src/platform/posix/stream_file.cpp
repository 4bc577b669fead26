/*
 * Buffered and unbuffered file access on plain descriptors, with transfers repeated until
 * complete. InputFile reads a regular file in order, OutputFile writes one made new under its
 * name, and ScratchFile holds temporary data that is appended and read back by offset. In the two
 * writing classes ok_ keeps an earlier failure, so later steps go on answering false until the
 * object is set up anew.
 */
#include "platform/stream_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/dos_path.h"
#include "platform/internal/open_file_stamp.h"
#include "platform/posix/file_changes.h"
#include "platform/posix/file_guard.h"

namespace dk {

namespace fc = file_changes;
namespace guard = file_guard;

namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = fc::Write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as a failure; repeating it could loop forever.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// With an offset the file position stays where it is and the offset moves on; without one the read
// continues at the file position. Reaching the end before size bytes have come is a failure,
// though data may be partly filled by then.
bool ReadAll(int fd, char* data, std::size_t size, std::uint64_t* offset) {
  while (size > 0) {
    ssize_t n =
        offset ? ::pread(fd, data, size, static_cast<off_t>(*offset)) : ::read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
    if (offset) *offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace

bool InputFile::Open(std::string_view dosName, std::string* err) {
  // An object can be opened again: the old descriptor is closed first, and a failure leaves it
  // closed with length 0.
  Close();
  fd_ = guard::OpenRegular(ToHostPath(dosName), O_RDONLY, dosName, FileRole::kMailbox, err);
  if (fd_ < 0) return false;
  struct stat st;
  if (::fstat(fd_, &st) != 0) {
    Close();
    return false;
  }
  length_ = static_cast<std::uint64_t>(st.st_size);
  return true;
}

std::optional<FileStamp> InputFile::Stamp() const {
  if (fd_ < 0) return std::nullopt;
  return StampOfOpenFile(fd_);
}

void InputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  length_ = 0;
}

bool InputFile::Read(std::string& block, std::size_t size) {
  block.resize(size);
  return fd_ >= 0 && ReadAll(fd_, block.data(), size, nullptr);
}

bool InputFile::ReadInto(char* data, std::size_t size) {
  return fd_ >= 0 && ReadAll(fd_, data, size, nullptr);
}

// If there is more, the probe uses up one byte, so a caller that reads on after false misses it. A
// read error or a closed file also gives false.
bool InputFile::AtEnd() {
  char probe;
  ssize_t n;
  do {
    n = fd_ >= 0 ? ::read(fd_, &probe, 1) : -1;
  } while (n < 0 && errno == EINTR);
  return n == 0;
}

bool OutputFile::Create(std::string_view dosName, std::string* err) {
  Close();
  const std::string host = ToHostPath(dosName);
  struct stat st;
  const bool existed = ::lstat(host.c_str(), &st) == 0;
  // ENOENT alone proves that the name is free; after another error nothing can be said about it,
  // so the call gives up.
  if (!existed && errno != ENOENT) return false;
  // Made new by this call and no other, so nothing is written through a link put in its
  // place; an old file of the name goes first.
  if (existed && !S_ISREG(st.st_mode)) {
    guard::RefuseWorkingFile(err, dosName,
                             S_ISLNK(st.st_mode) ? guard::kSymbolicLink : guard::kNoFile);
    return false;
  }
  if (existed && fc::Unlink(host.c_str()) != 0) return false;
  fd_ = fc::OpenToWrite(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ok_ = fd_ >= 0;
  return ok_;
}

bool OutputFile::WriteOut(std::string_view bytes) {
  return WriteAll(fd_, bytes.data(), bytes.size());
}

bool OutputFile::Finish(bool sync) {
  if (fd_ < 0) return false;
  Flush();
  if (sync) ok_ = ok_ && fc::Sync(fd_) == 0;
  // The close stands before the check of ok_, so the descriptor is given back even after an
  // earlier failure, and an error reported by the close itself still counts.
  ok_ = ::close(fd_) == 0 && ok_;
  fd_ = -1;
  return ok_;
}

// Bytes still in the buffer are dropped, not written; Finish is the way to keep them.
void OutputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ok_ = false;
  buffer_.clear();
}

ScratchFile::~ScratchFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ScratchFile::Create(std::string_view besideDosName) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  const std::string directory =
      besideDosName.empty() ? "." : guard::DirectoryOf(ToHostPath(besideDosName));
#ifdef O_TMPFILE
  // Without a name from the start: nothing is left behind even when the tool dies here.
  fd_ = fc::OpenToWrite(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  // Reached where O_TMPFILE is not defined or the open with it failed. The named file loses its
  // name at once, and its data lasts as long as the descriptor.
  if (fd_ < 0) {
    std::string name = directory + "/dkscratchXXXXXX";
    fd_ = fc::MakeTempFile(name.data());
    if (fd_ < 0) return false;
    fc::Unlink(name.c_str());
  }
  ok_ = true;
  buffer_.clear();
  return true;
}

bool ScratchFile::Flush() {
  if (!buffer_.empty()) {
    ok_ = ok_ && WriteAll(fd_, buffer_.data(), buffer_.size());
    // Emptied after a failed write too: the bytes are lost and ok_ stays false.
    buffer_.clear();
  }
  return ok_;
}

namespace {

// Large pieces: each call to the kernel costs, and cp asks for the whole file in one.
constexpr std::uint64_t kKernelCopyBlock = 8 << 20;

}  // namespace

bool ScratchFile::CopyFrom(InputFile& in, std::uint64_t size) {
  // The flush comes first so that the copied bytes land behind those still in the buffer.
  if (fd_ < 0 || in.fd_ < 0 || !Flush()) return false;
  // In the kernel first (a reflink where the file system has them), as cp copies.
  while (size > 0) {
    const ssize_t n =
        fc::CopyRange(in.fd_, fd_, static_cast<std::size_t>(std::min(size, kKernelCopyBlock)));
    if (n < 0 && errno == EINTR) continue;
    // The kernel cannot copy between these two files. size holds what is still missing, so the
    // plain loop below takes over from there.
    if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
      break;
    // Zero means the source ended before size bytes were copied.
    if (n <= 0) return ok_ = false;
    size -= static_cast<std::uint64_t>(n);
  }
  std::string block;
  while (ok_ && size > 0) {
    // Pieces of at most 1 MiB bound the memory: 2.5 MiB go as 1, 1 and 0.5.
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, 1 << 20));
    ok_ = in.Read(block, piece) && WriteAll(fd_, block.data(), piece);
    size -= piece;
  }
  return ok_;
}

bool ScratchFile::ReadAt(std::uint64_t offset, char* data, std::size_t size) {
  // Flushed first, so bytes just appended can be read back. Reading by offset leaves the file
  // position alone, and later writes still go to the end.
  return fd_ >= 0 && Flush() && ReadAll(fd_, data, size, &offset);
}

}  // namespace dk
