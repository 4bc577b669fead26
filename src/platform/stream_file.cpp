#include "platform/stream_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_path.h"
#include "platform/file_changes.h"
#include "platform/file_guard.h"
#include "platform/open_file_stamp.h"

namespace dk {

namespace fc = file_changes;
namespace guard = file_guard;

namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = fc::Write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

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

bool InputFile::Open(std::string_view dosName) {
  Close();
  fd_ = guard::OpenRegular(ToHostPath(dosName), O_RDONLY, dosName);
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

bool OutputFile::Open(std::string_view dosName, bool append) {
  Close();
  host_ = ToHostPath(dosName);
  struct stat st;
  const bool existed = ::lstat(host_.c_str(), &st) == 0;
  if (!existed && errno != ENOENT) return false;
  if (existed && append) {
    // Appended to where it is, at the target of a link too; never a FIFO or a device.
    fd_ = guard::OpenRegular(host_, O_WRONLY | O_APPEND, dosName);
  } else {
    // Made new by this call and no other, so nothing is written through a link put in its
    // place; an old file of the name goes first.
    if (existed && !S_ISREG(st.st_mode)) {
      guard::RefuseWorkingFile(dosName,
                               S_ISLNK(st.st_mode) ? guard::kSymbolicLink : guard::kNoFile);
      return false;
    }
    if (existed && fc::Unlink(host_.c_str()) != 0) return false;
    fd_ = fc::OpenToWrite(host_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC,
                          append ? 0666 : 0600);
  }
  created_ = !existed || !append;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
    Close();
    return false;
  }
  startLength_ = static_cast<std::uint64_t>(st.st_size);
  ok_ = true;
  return true;
}

bool OutputFile::WriteOut(std::string_view bytes) {
  return WriteAll(fd_, bytes.data(), bytes.size());
}

bool OutputFile::Finish(bool sync) {
  if (fd_ < 0) return false;
  Flush();
  if (sync) ok_ = ok_ && fc::Sync(fd_) == 0;
  ok_ = ::close(fd_) == 0 && ok_;
  fd_ = -1;
  return ok_;
}

bool OutputFile::CutBack() {
  Close();
  if (host_.empty()) return false;
  return created_ ? fc::Unlink(host_.c_str()) == 0
                  : fc::Truncate(host_.c_str(), static_cast<off_t>(startLength_)) == 0;
}

void OutputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ok_ = false;
  buffer_.clear();
}

ScratchFile::~ScratchFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ScratchFile::Create() {
  if (fd_ >= 0) ::close(fd_);
  char name[] = "./dkscratchXXXXXX";
  fd_ = fc::MakeTempFile(name);
  if (fd_ < 0) return false;
  fc::Unlink(name);
  ok_ = true;
  buffer_.clear();
  return true;
}

bool ScratchFile::Flush() {
  if (!buffer_.empty()) {
    ok_ = ok_ && WriteAll(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  return ok_;
}

bool ScratchFile::ReadAt(std::uint64_t offset, char* data, std::size_t size) {
  return fd_ >= 0 && Flush() && ReadAll(fd_, data, size, &offset);
}

}  // namespace dk
