#include "platform/file_guard.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/file_changes.h"

namespace dk::file_guard {

namespace fc = file_changes;

namespace {

std::string UserName(uid_t uid) {
  const passwd* entry = ::getpwuid(uid);
  return entry ? Utf8ToCp437(entry->pw_name) : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  const group* entry = ::getgrgid(gid);
  return entry ? Utf8ToCp437(entry->gr_name) : std::to_string(gid);
}

bool Unsupported(int error) {
  return error == ENOTSUP || error == ENOSYS;
}

// Security labels are the system's to give: a new file gets its own where they cannot be
// copied.
bool SystemsOwn(std::string_view name) {
  return name.starts_with("security.");
}

// The extended attributes of `path` (the POSIX ACL among them) set on `fd` as well. A file
// system without them has none to copy or takes none: that is no failure.
bool CopyAttributes(const std::string& path, int fd, std::string_view dosName) {
  ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
  if (size <= 0) return size == 0 || Unsupported(errno);
  std::string names(static_cast<std::size_t>(size), '\0');
  size = ::listxattr(path.c_str(), names.data(), names.size());
  if (size < 0) return false;
  names.resize(static_cast<std::size_t>(size));
  for (std::size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    const ssize_t length = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (length < 0) continue;  // gone meanwhile
    std::string value(static_cast<std::size_t>(length), '\0');
    const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (got < 0) continue;
    value.resize(static_cast<std::size_t>(got));
    if (fc::SetAttribute(fd, name.c_str(), value.data(), value.size()) == 0) continue;
    if (Unsupported(errno) || SystemsOwn(name)) continue;
    Refuse(dosName, std::string("Attribut "_cp) + name + std::string(" nicht übertragbar"_cp));
    return false;
  }
  return true;
}

}  // namespace

std::string DirectoryOf(const std::string& hostPath) {
  auto slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

int OpenRegular(const std::string& host, int flags, std::string_view dosName, bool noFollow) {
  // Looked at before it is opened: opening a device can already do something.
  struct stat st;
  const int found = noFollow ? ::lstat(host.c_str(), &st) : ::stat(host.c_str(), &st);
  if (found != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    if (noFollow) {
      RefuseWorkingFile(dosName, S_ISLNK(st.st_mode) ? kSymbolicLink : kNoFile);
    } else {
      Refuse(dosName, kNoFile);
    }
    errno = EINVAL;
    return -1;
  }
  // Without waiting: a FIFO put in the file's place meanwhile must not hang the tool.
  const int all = flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0);
  // An open for appending is counted like the opens that may create a file.
  const int fd =
      (flags & O_APPEND) ? fc::OpenToWrite(host.c_str(), all) : ::open(host.c_str(), all);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    noFollow ? RefuseWorkingFile(dosName, kNoFile) : Refuse(dosName, kNoFile);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool ReadStartOf(int fd, std::size_t limit, std::string& bytes, std::uint64_t& length) {
  bytes.clear();
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  length = static_cast<std::uint64_t>(st.st_size);
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, limit)));
  std::size_t got = 0;
  bool ok = true;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  ::close(fd);
  return ok;
}

bool FindPlace(const std::string& host, std::string_view dosName, FileRole role, Place& place) {
  place = Place{};
  place.path = host;
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) return errno == ENOENT;  // a new file
  if (S_ISLNK(st.st_mode)) {
    // A working file is the tool's own: a link in its place was put there by someone else.
    if (role == FileRole::kWorking) {
      RefuseWorkingFile(dosName, kSymbolicLink);
      return false;
    }
    char* target = ::realpath(host.c_str(), nullptr);
    if (!target || ::stat(target, &st) != 0) {
      std::free(target);
      Refuse(dosName, kLinkToNothing);
      return false;
    }
    place.path = target;
    std::free(target);
  }
  if (!S_ISREG(st.st_mode)) {
    role == FileRole::kWorking ? RefuseWorkingFile(dosName, kNoFile) : Refuse(dosName, kNoFile);
    return false;
  }
  // A new file renamed over one of the names would split them: the others would keep the
  // old contents without anyone noticing.
  if (role == FileRole::kMailbox && st.st_nlink > 1) {
    Refuse(dosName, kHardLinks);
    return false;
  }
  place.exists = true;
  place.old = st;
  return true;
}

int CreateBeside(const std::string& path, std::string& temp) {
  const auto slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = DirectoryOf(path) + "/." + base + ".dkXXXXXX.tmp";
  const int fd = fc::MakeTempFile(pattern.data(), 4);
  if (fd >= 0) temp = pattern;
  return fd;
}

bool TakeOver(int fd, const Place& place, std::string_view dosName) {
  if (!place.exists) return true;
  const struct stat& old = place.old;
  struct stat now;
  if (::fstat(fd, &now) != 0) return false;
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    // Giving the file away silently to the tool's user would lock the mailbox out of it.
    if (fc::ChangeOwner(fd, old.st_uid, old.st_gid) != 0) {
      if (now.st_uid != old.st_uid) {
        Refuse(dosName, std::string("Eigentümer "_cp) + UserName(old.st_uid) +
                            std::string(" nicht übertragbar"_cp));
      } else {
        Refuse(dosName, std::string("Gruppe "_cp) + GroupName(old.st_gid) +
                            std::string(" nicht übertragbar"_cp));
      }
      return false;
    }
  }
  // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
  if (fc::ChangeMode(fd, old.st_mode & 07777) != 0) return false;
  return CopyAttributes(place.path, fd, dosName);
}

mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void TakeFromModel(int fd, const std::string& modelHost) {
  mode_t mode = CreationMode();
  struct stat model;
  struct stat now;
  if (!modelHost.empty() && ::stat(modelHost.c_str(), &model) == 0 && S_ISREG(model.st_mode) &&
      ::fstat(fd, &now) == 0) {
    // The bits help the mailbox only together with the group.
    const bool group = now.st_gid == model.st_gid ||
                       fc::ChangeOwner(fd, static_cast<uid_t>(-1), model.st_gid) == 0;
    if (group) mode = model.st_mode & 0777;
  }
  fc::ChangeMode(fd, mode);
}

void SyncDirectoryOf(const std::string& path) {
  const int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fc::SyncDirectory(fd);
  ::close(fd);
}

bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat da;
  struct stat db;
  return ::stat(DirectoryOf(a).c_str(), &da) == 0 && ::stat(DirectoryOf(b).c_str(), &db) == 0 &&
         da.st_dev == db.st_dev && da.st_ino == db.st_ino;
}

}  // namespace dk::file_guard
