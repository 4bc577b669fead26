#include "platform/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_path.h"
#include "platform/posix/file_changes.h"
#include "platform/posix/file_guard.h"
#include "platform/posix/trusted_path.h"

namespace dk {

namespace fc = file_changes;
namespace guard = file_guard;

namespace {

// Made by this call and no other: never through a link, never an existing file, in the
// directory found through trusted links only. It takes its group and bits from the model,
// else from that directory.
int CreateNew(const std::string& host, const AppendPlace& place, std::string_view dosName,
              std::string* err) {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
  trusted_path::Found found;
  if (!guard::FindTrusted(host, trusted_path::LastLink::kStop, found, dosName, FileRole::kMailbox,
                          err))
    return -1;
  const int directory = found.directory.get();
  const std::string model = place.model.empty() ? "" : ToHostPath(place.model);
  struct stat st;
  if (place.noWiderThanModel) {
    const bool known = !model.empty() && ::stat(model.c_str(), &st) == 0;
    return fc::OpenToWriteAt(directory, found.name.c_str(), kFlags,
                             known ? st.st_mode & 0777 : 0666);
  }
  const int fd = fc::OpenToWriteAt(directory, found.name.c_str(), kFlags, 0600);
  if (fd >= 0) (void)guard::TakeFromModel(fd, model, directory);
  return fd;
}

// Removes the file open as `fd` when it is empty and the name still leads to it: a file the
// mailbox wrote to, or put in its place, stays.
void RemoveIfEmpty(const std::string& host, int fd) {
  struct stat byName;
  struct stat open;
  if (::lstat(host.c_str(), &byName) == 0 && ::fstat(fd, &open) == 0 && open.st_size == 0 &&
      byName.st_dev == open.st_dev && byName.st_ino == open.st_ino)
    fc::Unlink(host.c_str());
}

}  // namespace

AppendingFile::~AppendingFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool AppendingFile::Open(std::string_view dosName, const AppendPlace& place, std::string* err) {
  Close();
  host_ = ToHostPath(dosName);
  appended_ = runStart_ = runBytes_ = end_ = 0;
  runs_.clear();
  lastTorn_ = false;
  // Twice at most: the mailbox may make the file between the look and the creation.
  for (int attempt = 0; attempt < 2 && fd_ < 0; ++attempt) {
    struct stat st;
    const bool exists = ::lstat(host_.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return false;
    // An existing file is appended to where it is; at the target of a link only when the
    // name is the sysop's or the mailbox's own, not one a file's contents gave.
    const FileRole role = place.fromContent ? FileRole::kNamedByContent : FileRole::kMailbox;
    fd_ = exists ? guard::OpenRegular(host_, O_WRONLY | O_APPEND, dosName, role, err)
                 : CreateNew(host_, place, dosName, err);
    created_ = !exists && fd_ >= 0;
    if (fd_ < 0 && (exists || errno != EEXIST)) return false;
  }
  return fd_ >= 0;
}

bool AppendingFile::Append(std::string_view piece) {
  if (fd_ < 0) return false;
  if (piece.empty()) return true;
  ssize_t n;
  do {
    n = fc::Write(fd_, piece.data(), piece.size());
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  // The write went to the end, wherever that was then; the offset stands right after it.
  const off_t after = ::lseek(fd_, 0, SEEK_CUR);
  const auto written = static_cast<std::uint64_t>(n);
  Remember(static_cast<std::uint64_t>(after) - written, written);
  lastTorn_ = written < piece.size();
  return !lastTorn_;
}

TakeBack AppendingFile::TakeBackOwnBytes() {
  if (fd_ < 0) return {appended_, lastTorn_};
  if (runBytes_ > 0 &&
      fc::CutBackIfEndsAt(fd_, static_cast<off_t>(end_), static_cast<off_t>(runStart_)) == 0) {
    appended_ -= runBytes_;
    end_ = runStart_;
    runBytes_ = 0;
    runs_.pop_back();
    lastTorn_ = false;
  }
  if (created_ && appended_ == 0) {
    RemoveIfEmpty(host_, fd_);
    created_ = false;
  }
  return {appended_, lastTorn_};
}

bool AppendingFile::Close() {
  if (fd_ < 0) return true;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return closed;
}

}  // namespace dk
