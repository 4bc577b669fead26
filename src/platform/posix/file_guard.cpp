#include "platform/posix/file_guard.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/posix/file_changes.h"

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

// Where the attributes of the old file are read: its /proc entry, or its descriptor.
struct AttributeSource {
  int fd = -1;
  std::string path;

  ssize_t List(char* names, std::size_t size) const {
    return path.empty() ? ::flistxattr(fd, names, size) : ::listxattr(path.c_str(), names, size);
  }
  ssize_t Get(const char* name, void* value, std::size_t size) const {
    return path.empty() ? ::fgetxattr(fd, name, value, size)
                        : ::getxattr(path.c_str(), name, value, size);
  }
};

// The extended attributes of `source` (the POSIX ACL among them) set on `fd` as well. A
// file system without them has none to copy or takes none: that is no failure.
bool CopyAttributes(const AttributeSource& source, int fd, std::string_view dosName,
                    std::string* err) {
  ssize_t size = source.List(nullptr, 0);
  if (size <= 0) return size == 0 || Unsupported(errno);
  std::string names(static_cast<std::size_t>(size), '\0');
  size = source.List(names.data(), names.size());
  if (size < 0) return false;
  names.resize(static_cast<std::size_t>(size));
  for (std::size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    const ssize_t length = source.Get(name.c_str(), nullptr, 0);
    if (length < 0) continue;  // gone meanwhile
    std::string value(static_cast<std::size_t>(length), '\0');
    const ssize_t got = source.Get(name.c_str(), value.data(), value.size());
    if (got < 0) continue;
    value.resize(static_cast<std::size_t>(got));
    if (fc::SetAttribute(fd, name.c_str(), value.data(), value.size()) == 0) continue;
    if (Unsupported(errno) || SystemsOwn(name)) continue;
    Refuse(err, dosName, std::string("Attribut "_cp) + name + std::string(" nicht übertragbar"_cp));
    return false;
  }
  return true;
}

// The old file, reached through the directory it was found in, never through a link put in
// its place meanwhile, and never opened for reading: a descriptor that only finds it, read
// by its /proc entry. Without /proc the file is opened after all, as it was found regular.
bool CopyAttributesOf(const Place& place, int fd, std::string_view dosName, std::string* err) {
  const int at = place.directory.get();
  const char* name = place.name.c_str();
  trusted_path::Fd found(::openat(at, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (!found.ok() || ::fstat(found.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  AttributeSource source;
  source.path = "/proc/self/fd/" + std::to_string(found.get());
  if (::access(source.path.c_str(), F_OK) == 0) return CopyAttributes(source, fd, dosName, err);
  trusted_path::Fd opened(
      ::openat(at, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (!opened.ok()) return false;
  source = AttributeSource{opened.get(), {}};
  return CopyAttributes(source, fd, dosName, err);
}

void RefuseAs(std::string* err, FileRole role, std::string_view dosName, std::string_view reason) {
  role == FileRole::kWorking ? RefuseWorkingFile(err, dosName, reason)
                             : Refuse(err, dosName, reason);
}

std::string ForeignLink(uid_t owner) {
  return std::string(kSymbolicLink) + " von " + UserName(owner);
}

trusted_path::LastLink LastLinkOf(FileRole role) {
  return role == FileRole::kMailbox ? trusted_path::LastLink::kFollow
                                    : trusted_path::LastLink::kStop;
}

// Finds `path` from `start` through trusted links; another user's link leaves the notice.
bool FindFrom(int start, const std::string& path, trusted_path::LastLink last,
              trusted_path::Found& found, std::string_view dosName, FileRole role,
              std::string* err) {
  if (trusted_path::Find(start, path, last, found)) return true;
  if (found.foreignLink) RefuseAs(err, role, dosName, ForeignLink(found.linkOwner));
  return false;
}

}  // namespace

std::string DirectoryOf(const std::string& hostPath) {
  auto slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

bool FindTrusted(const std::string& host, trusted_path::LastLink last, trusted_path::Found& found,
                 std::string_view dosName, FileRole role, std::string* err) {
  return FindFrom(AT_FDCWD, host, last, found, dosName, role, err);
}

int OpenRegular(const std::string& host, int flags, std::string_view dosName, FileRole role,
                std::string* err) {
  return OpenRegularAt(AT_FDCWD, host, flags, dosName, role, err);
}

namespace {

// Reads and writes wait again once the file is known to be a regular one.
int Blocking(int fd, int openFlags) {
  ::fcntl(fd, F_SETFL, openFlags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

int OpenRegularAt(int directory, const std::string& name, int flags, std::string_view dosName,
                  FileRole role, std::string* err) {
  // Without waiting: a FIFO put in the file's place meanwhile must not hang the tool, nor
  // may a link put there lead the open elsewhere.
  const int all = flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
  // Most reads find a plain file with no link on the way: one look and one open, with no
  // directory opened on the way, and nothing to refuse.
  if (flags == O_RDONLY) {
    struct stat st;
    const int fd = trusted_path::OpenWithoutLinks(directory, name, all, st);
    if (fd >= 0 && (role != FileRole::kNamedByContent || st.st_nlink <= 1))
      return Blocking(fd, all);
    if (fd >= 0) ::close(fd);
  }
  // Looked at before it is opened: opening a device can already do something.
  trusted_path::Found found;
  if (!FindFrom(directory, name, LastLinkOf(role), found, dosName, role, err)) return -1;
  if (!found.exists) {
    errno = ENOENT;
    return -1;
  }
  struct stat st = found.st;
  if (!S_ISREG(st.st_mode)) {
    RefuseAs(err, role, dosName, S_ISLNK(st.st_mode) ? kSymbolicLink : kNoFile);
    errno = EINVAL;
    return -1;
  }
  // A hard link is a link too: whoever may write the list may have made the name another
  // name of any file of the file system.
  if (role == FileRole::kNamedByContent && st.st_nlink > 1) {
    Refuse(err, dosName, kHardLinks);
    errno = EINVAL;
    return -1;
  }
  const int at = found.directory.get();
  // An open for appending is counted like the opens that may create a file.
  const int fd = (flags & O_APPEND) ? fc::OpenToWriteAt(at, found.name.c_str(), all)
                                    : ::openat(at, found.name.c_str(), all);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    RefuseAs(err, role, dosName, kNoFile);
    errno = EINVAL;
    return -1;
  }
  return Blocking(fd, all);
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

bool FindPlace(const std::string& host, std::string_view dosName, FileRole role, Place& place,
               std::string* err) {
  place = Place{};
  trusted_path::Found found;
  if (!FindTrusted(host, LastLinkOf(role), found, dosName, role, err)) {
    if (found.viaLink && !found.foreignLink) Refuse(err, dosName, kLinkToNothing);
    return false;
  }
  place.directory = std::move(found.directory);
  place.name = found.name;
  if (!found.exists) {
    if (!found.viaLink) return true;  // a new file
    Refuse(err, dosName, kLinkToNothing);
    return false;
  }
  const struct stat& st = found.st;
  if (!S_ISREG(st.st_mode)) {
    // A working file is the tool's own: a link in its place was put there by someone else,
    // as was one in the place of a file whose name the contents of another gave.
    RefuseAs(err, role, dosName, S_ISLNK(st.st_mode) ? kSymbolicLink : kNoFile);
    return false;
  }
  // A new file renamed over one of the names would split them: the others would keep the
  // old contents without anyone noticing.
  if (role != FileRole::kWorking && st.st_nlink > 1) {
    Refuse(err, dosName, kHardLinks);
    return false;
  }
  place.exists = true;
  place.old = st;
  return true;
}

namespace {

constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Six letters and digits from the kernel's random source, which no one can work out ahead.
std::string UnforeseeableLetters() {
  unsigned char bytes[6];
  if (::getentropy(bytes, sizeof bytes) != 0) return {};
  std::string letters;
  for (unsigned char b : bytes) letters += kNameLetters[b % (sizeof kNameLetters - 1)];
  return letters;
}

}  // namespace

int CreateBeside(const Place& place, std::string& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string letters = UnforeseeableLetters();
    if (letters.empty()) return -1;
    const std::string name = "." + place.name + ".dk" + letters + ".tmp";
    // Made new by this call, never an existing name or a link.
    const int fd = fc::OpenToWriteAt(place.directory.get(), name.c_str(),
                                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      temp = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool TakeOver(int fd, const Place& place, std::string_view dosName, std::string* err) {
  if (!place.exists) return true;
  const struct stat& old = place.old;
  struct stat now;
  if (::fstat(fd, &now) != 0) return false;
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    // Giving the file away silently to the tool's user would lock the mailbox out of it.
    if (fc::ChangeOwner(fd, old.st_uid, old.st_gid) != 0) {
      if (now.st_uid != old.st_uid) {
        Refuse(err, dosName,
               std::string("Eigentümer "_cp) + UserName(old.st_uid) +
                   std::string(" nicht übertragbar"_cp));
      } else {
        Refuse(err, dosName,
               std::string("Gruppe "_cp) + GroupName(old.st_gid) +
                   std::string(" nicht übertragbar"_cp));
      }
      return false;
    }
  }
  // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
  if (fc::ChangeMode(fd, old.st_mode & 07777) != 0) return false;
  return CopyAttributesOf(place, fd, dosName, err);
}

mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

namespace {

// The group and bits a new file takes from its neighbour; false when there is none.
bool Neighbour(const std::string& modelHost, int directory, gid_t& group, mode_t& mode) {
  struct stat st;
  trusted_path::Found model;
  if (!modelHost.empty() &&
      trusted_path::Find(AT_FDCWD, modelHost, trusted_path::LastLink::kFollow, model) &&
      model.exists && S_ISREG(model.st.st_mode)) {
    group = model.st.st_gid;
    mode = model.st.st_mode & 0777;
    return true;
  }
  // No file of its kind yet: the directory says who works in it. A file needs no
  // execute bit, and a file anyone may write in place is never what a mailbox means.
  // Only for a file of the mailbox's, which the caller says by naming a model.
  if (!modelHost.empty() && directory >= 0 && ::fstat(directory, &st) == 0 && S_ISDIR(st.st_mode)) {
    group = st.st_gid;
    mode = st.st_mode & 0666 & ~mode_t{S_IWOTH};
    return true;
  }
  return false;
}

}  // namespace

std::string TakeFromModel(int fd, const std::string& modelHost, int directory) {
  gid_t group = 0;
  mode_t mode = 0;
  struct stat now;
  if (!Neighbour(modelHost, directory, group, mode) || ::fstat(fd, &now) != 0) {
    fc::ChangeMode(fd, CreationMode());
    return {};
  }
  std::string notice;
  if (now.st_gid != group && fc::ChangeOwner(fd, static_cast<uid_t>(-1), group) != 0) {
    // The group's bits would open the file to the tool's own group instead.
    mode &= ~mode_t{S_IRWXG};
    notice = std::string("Gruppe "_cp) + GroupName(group) + std::string(" nicht übertragbar"_cp);
  }
  fc::ChangeMode(fd, mode);
  return notice;
}

void SyncDirectory(int directory) {
  // The descriptor a place holds only finds names; a flush needs the directory opened.
  const int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fc::SyncDirectory(fd);
  ::close(fd);
}

bool SameDirectory(int a, int b) {
  struct stat da;
  struct stat db;
  return ::fstat(a, &da) == 0 && ::fstat(b, &db) == 0 && da.st_dev == db.st_dev &&
         da.st_ino == db.st_ino;
}

}  // namespace dk::file_guard
