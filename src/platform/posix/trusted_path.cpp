#include "platform/posix/trusted_path.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <deque>

namespace dk::trusted_path {

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) Reset(other.release());
  return *this;
}

void Fd::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

bool TrustedLink(const struct stat& link) {
  return link.st_uid == 0 || link.st_uid == ::geteuid();
}

namespace {

// Enough for every honest chain of links, as the kernel allows.
constexpr int kMostLinks = 40;
constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

std::deque<std::string> Components(std::string_view path) {
  std::deque<std::string> parts;
  std::string part;
  for (std::size_t at = 0; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') {
      part += path[at];
      continue;
    }
    if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
  }
  return parts;
}

bool ReadLink(int directory, const std::string& name, std::string& target) {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlinkat(directory, name.c_str(), buffer, sizeof buffer);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer) return false;
  target.assign(buffer, static_cast<std::size_t>(n));
  return true;
}

// False when the directory could not be kept for the caller.
bool Place(Found& found, Fd directory, const std::string& name, const struct stat* st) {
  if (!directory.ok()) return false;
  found.directory = std::move(directory);
  found.name = name;
  found.exists = st != nullptr;
  if (st) found.st = *st;
  return true;
}

// The kept directory of this thread, if any.
thread_local const KeptDirectory* tKept = nullptr;

// The directory a walk is in: its own descriptor, or one it borrows from a kept directory
// until it moves on.
class WalkDirectory {
 public:
  explicit WalkDirectory(Fd own) : own_(std::move(own)) {}
  explicit WalkDirectory(int borrowed) : borrowed_(borrowed) {}

  int get() const { return own_.ok() ? own_.get() : borrowed_; }
  void MoveTo(Fd next) { own_ = std::move(next); }
  // A descriptor of its own for the caller, a copy of a borrowed one.
  Fd Take() {
    if (own_.ok()) return std::move(own_);
    return Fd(::fcntl(borrowed_, F_DUPFD_CLOEXEC, 0));
  }

 private:
  Fd own_;
  int borrowed_ = -1;
};

// Looks up `rest` component by component from `directory`, each directory opened before
// the next name is looked up in it, following only trusted links.
bool Walk(WalkDirectory directory, std::deque<std::string> rest, LastLink last, Found& found) {
  if (rest.empty()) rest.push_back(".");
  for (int links = 0; !rest.empty();) {
    const std::string name = std::move(rest.front());
    rest.pop_front();
    const bool isLast = rest.empty();
    if (!isLast) {
      // The common case in one call: a directory, never a link.
      Fd next(::openat(directory.get(), name.c_str(), kDirectoryFlags | O_NOFOLLOW));
      if (next.ok()) {
        directory.MoveTo(std::move(next));
        continue;
      }
      if (errno != ENOTDIR) return false;
    }
    struct stat st;
    if (::fstatat(directory.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (!isLast || errno != ENOENT) return false;
      return Place(found, directory.Take(), name, nullptr);
    }
    if (!S_ISLNK(st.st_mode) || (isLast && last == LastLink::kStop)) {
      if (!isLast) {
        errno = ENOTDIR;
        return false;
      }
      return Place(found, directory.Take(), name, &st);
    }
    if (!TrustedLink(st)) {
      found.foreignLink = true;
      found.linkOwner = st.st_uid;
      errno = ELOOP;
      return false;
    }
    std::string target;
    if (++links > kMostLinks || !ReadLink(directory.get(), name, target)) {
      errno = ELOOP;
      return false;
    }
    if (isLast) found.viaLink = true;
    if (target.starts_with('/')) {
      Fd root(::open("/", kDirectoryFlags));
      if (!root.ok()) return false;
      directory.MoveTo(std::move(root));
    }
    std::deque<std::string> parts = Components(target);
    if (parts.empty()) parts.push_back(".");
    rest.insert(rest.begin(), parts.begin(), parts.end());
  }
  return false;
}

// The directory that holds the last component, opened in one call by the kernel, which
// refuses every link on the way itself. -1 when there was a link (then the walk decides
// which it follows) or the kernel cannot do it.
int OpenParentAtOnce(int start, const std::string& path, std::string& leaf) {
#ifdef SYS_openat2
  const auto slash = path.rfind('/');
  leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  if (leaf.empty() || leaf == "." || leaf == "..") return -1;
  const std::string parent =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  open_how how{};
  how.flags = kDirectoryFlags;
  how.resolve = RESOLVE_NO_SYMLINKS;
  return static_cast<int>(::syscall(SYS_openat2, start, parent.c_str(), &how, sizeof how));
#else
  (void)start;
  (void)path;
  (void)leaf;
  return -1;
#endif
}

}  // namespace

bool Find(int start, const std::string& path, LastLink last, Found& found) {
  found = Found{};
  if (tKept && start == AT_FDCWD && path.starts_with(tKept->below_))
    return Walk(WalkDirectory(tKept->directory_.get()),
                Components(std::string_view(path).substr(tKept->below_.size())), last, found);
  std::string leaf;
  Fd parent(OpenParentAtOnce(start, path, leaf));
  if (parent.ok()) return Walk(WalkDirectory(std::move(parent)), {leaf}, last, found);
  Fd first(::openat(start, path.starts_with('/') ? "/" : ".", kDirectoryFlags));
  if (!first.ok()) return false;
  return Walk(WalkDirectory(std::move(first)), Components(path), last, found);
}

int OpenWithoutLinks(int start, const std::string& path, int flags, struct stat& st) {
#ifdef SYS_openat2
  std::string_view name = path;
  if (tKept && start == AT_FDCWD && path.starts_with(tKept->below_)) {
    start = tKept->directory_.get();
    name.remove_prefix(tKept->below_.size());
  }
  const std::string lookup(name);
  // Looked at before it is opened: opening a device can already do something. The look may
  // pass through a link; the open after it refuses every one.
  if (::fstatat(start, lookup.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
    return -1;
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_NOFOLLOW | O_CLOEXEC);
  how.resolve = RESOLVE_NO_SYMLINKS;
  Fd fd(static_cast<int>(::syscall(SYS_openat2, start, lookup.c_str(), &how, sizeof how)));
  if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return fd.release();
#else
  (void)start;
  (void)path;
  (void)flags;
  (void)st;
  return -1;
#endif
}

int OpenDirectory(const Found& found) {
  return ::openat(found.directory.get(), found.name.c_str(),
                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

KeptDirectory::KeptDirectory(const std::string& path) : outer_(tKept) {
  if (!path.starts_with('/')) return;  // relative names depend on the current directory
  Found found;
  if (!Find(AT_FDCWD, path, LastLink::kFollow, found) || !found.exists ||
      !S_ISDIR(found.st.st_mode))
    return;
  directory_ =
      Fd(::openat(found.directory.get(), found.name.c_str(), kDirectoryFlags | O_NOFOLLOW));
  if (!directory_.ok()) return;
  below_ = path.ends_with('/') ? path : path + "/";
  tKept = this;
}

KeptDirectory::~KeptDirectory() {
  if (tKept == this) tKept = outer_;
}

}  // namespace dk::trusted_path
