/*
 * Lists a directory once and then answers questions about its entries by index. Open finds the
 * directory, List keeps its descriptor in fd_ and fills the parallel lists, and the later lookups
 * go from fd_, so they stay with this directory even if its path is renamed. A new Open drops the
 * old listing first, even when it then fails.
 */
#include "platform/directory_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/posix/file_guard.h"
#include "platform/posix/trusted_path.h"

namespace dk {

void DirectoryFiles::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ForgetListing();
}

namespace {

// The directory `path` names from `start`, through trusted links only.
int OpenTrustedDirectory(int start, const std::string& path) {
  trusted_path::Found found;
  if (!trusted_path::Find(start, path, trusted_path::LastLink::kFollow, found)) return -1;
  return trusted_path::OpenDirectory(found);
}

}  // namespace

bool DirectoryFiles::Open(std::string_view dosDirectory) {
  Close();
  return List(OpenTrustedDirectory(AT_FDCWD, ToHostPath(dosDirectory)));
}

bool DirectoryFiles::Open(const DirectoryFiles& parent, std::size_t index) {
  Close();
  // An object given as its own parent fails here, as Close has just dropped its descriptor.
  if (parent.fd_ < 0 || index >= parent.hostNames_.size()) return false;
  return List(OpenTrustedDirectory(parent.fd_, parent.hostNames_[index]));
}

bool DirectoryFiles::List(int fd) {
  if (fd < 0) return false;
  fd_ = fd;
  // The listing reads through its own descriptor; fd_ stays for opening the files.
  const int listFd = ::dup(fd_);
  // On success the stream owns listFd and closedir closes it; on failure it is still ours to
  // close.
  DIR* d = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (!d) {
    if (listFd >= 0) ::close(listFd);
    Close();
    return false;
  }
  while (dirent* e = ::readdir(d)) {
    const std::string host = e->d_name;
    if (host == "." || host == "..") continue;
    // The three lists grow together, so one index means the same entry in each.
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
  // The type from the listing settles most entries without another system call. A file system that
  // does not tell the type, or a link, needs the lookup below.
  if (types_[index] != DT_UNKNOWN && types_[index] != DT_LNK) return types_[index] == DT_DIR;
  trusted_path::Found found;
  return trusted_path::Find(fd_, hostNames_[index], trusted_path::LastLink::kFollow, found) &&
         found.exists && S_ISDIR(found.st.st_mode);
}

// Looks at the name afresh and does not follow a link, so a link to nothing is still found.
FileType DirectoryFiles::TypeOf(std::size_t index) const {
  struct stat st;
  if (index >= hostNames_.size() ||
      ::fstatat(fd_, hostNames_[index].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return FileType::kMissing;
  return file_guard::TypeOfMode(st.st_mode);
}

// Follows a link to its target; a link to nothing is therefore kMissing here.
FileType DirectoryFiles::TargetTypeOf(std::size_t index) const {
  struct stat st;
  if (index >= hostNames_.size() || ::fstatat(fd_, hostNames_[index].c_str(), &st, 0) != 0)
    return FileType::kMissing;
  return file_guard::TypeOfMode(st.st_mode);
}

bool DirectoryFiles::ReadStart(std::size_t index, std::size_t limit, std::string& bytes,
                               std::uint64_t& length, FileRole role, std::string* err) const {
  // Emptied before any check, so a failed call leaves no bytes of an earlier file; a bad index
  // leaves `length` untouched.
  bytes.clear();
  if (index >= hostNames_.size()) return false;
  const int fd =
      file_guard::OpenRegularAt(fd_, hostNames_[index], O_RDONLY, names_[index], role, err);
  return fd >= 0 && file_guard::ReadStartOf(fd, limit, bytes, length);
}

}  // namespace dk
