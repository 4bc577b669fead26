#include "platform/directory_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/file_guard.h"

namespace dk {

void DirectoryFiles::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ForgetListing();
}

bool DirectoryFiles::Open(std::string_view dosDirectory) {
  Close();
  return List(::open(ToHostPath(dosDirectory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool DirectoryFiles::Open(const DirectoryFiles& parent, std::size_t index) {
  Close();
  if (parent.fd_ < 0 || index >= parent.hostNames_.size()) return false;
  return List(
      ::openat(parent.fd_, parent.hostNames_[index].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool DirectoryFiles::List(int fd) {
  if (fd < 0) return false;
  fd_ = fd;
  // The listing reads through its own descriptor; fd_ stays for opening the files.
  const int listFd = ::dup(fd_);
  DIR* d = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (!d) {
    if (listFd >= 0) ::close(listFd);
    Close();
    return false;
  }
  while (dirent* e = ::readdir(d)) {
    const std::string host = e->d_name;
    if (host == "." || host == "..") continue;
    hostNames_.push_back(host);
    names_.push_back(Utf8ToCp437(host));
    types_.push_back(e->d_type);
  }
  ::closedir(d);
  // The match without regard to case takes the first name in name order, as dos_path.h.
  IndexNames(hostNames_);
  return true;
}

bool DirectoryFiles::IsDirectory(std::size_t index) const {
  if (index >= types_.size()) return false;
  if (types_[index] != DT_UNKNOWN && types_[index] != DT_LNK) return types_[index] == DT_DIR;
  struct stat st;
  return ::fstatat(fd_, hostNames_[index].c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
}

FileType DirectoryFiles::TypeOf(std::size_t index) const {
  struct stat st;
  if (index >= hostNames_.size() ||
      ::fstatat(fd_, hostNames_[index].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return FileType::kMissing;
  return file_guard::TypeOfMode(st.st_mode);
}

FileType DirectoryFiles::TargetTypeOf(std::size_t index) const {
  struct stat st;
  if (index >= hostNames_.size() || ::fstatat(fd_, hostNames_[index].c_str(), &st, 0) != 0)
    return FileType::kMissing;
  return file_guard::TypeOfMode(st.st_mode);
}

bool DirectoryFiles::ReadStart(std::size_t index, std::size_t limit, std::string& bytes,
                               std::uint64_t& length) const {
  bytes.clear();
  // Looked at first: a FIFO would wait for a writer, a device may act on being opened.
  if (TargetTypeOf(index) != FileType::kRegular) return false;
  // Without waiting all the same, for a FIFO put in its place meanwhile; ReadStartOf looks
  // at what was opened again.
  const int fd =
      ::openat(fd_, hostNames_[index].c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  return fd >= 0 && file_guard::ReadStartOf(fd, limit, bytes, length);
}

}  // namespace dk
