// Finding a file by its host path without letting a symbolic link of someone else's lead
// the tool elsewhere. Run as root on a mailbox tree that the mailbox's user (or a user's
// account, in his board directory) may write, a link planted at any component of a name
// would otherwise send a read or a replace anywhere on the system. A link is followed only
// when it belongs to root or to the tool's effective user: those two could reach the
// target anyway. Every directory on the way is opened and the next component is looked up
// in it, so a directory swapped meanwhile cannot move the result.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <utility>

namespace dk::trusted_path {

// An open descriptor, closed with the object.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Whether a symbolic link (its lstat) is one the tool follows: root's or its own user's.
bool TrustedLink(const struct stat& link);

// What a symbolic link in the place of the last component does.
enum class LastLink {
  kFollow,  // followed when trusted: a mailbox file the sysop keeps elsewhere
  kStop,    // not followed: the link itself is found, for the caller to refuse
};

// Where a name was found.
struct Found {
  Fd directory;      // the directory the name lies in, open (O_PATH)
  std::string name;  // the name inside it
  bool exists = false;
  struct stat st {};     // the entry's lstat, when it exists
  bool viaLink = false;  // a link in the place of the last component was followed
  // Set when the name leads through a link the tool does not follow, with its owner.
  bool foreignLink = false;
  uid_t linkOwner = 0;
};

// Finds `path` (absolute, or relative to the directory `start`, AT_FDCWD for the current
// one). True when every directory on the way was found; the last component may be missing
// (`exists` false). False with errno otherwise, and with `foreignLink` when a link of
// another user stood in the way.
bool Find(int start, const std::string& path, LastLink last, Found& found);

// The common case of a read in one look and one open: `path` from `start` opened with
// `flags` when no component of it is a link at all and it is a regular file, with its
// fstat in `st`. -1 in every other case, for the caller to find the name with Find.
int OpenWithoutLinks(int start, const std::string& path, int flags, struct stat& st);

// Opens the directory `found` names, for listing or flushing it.
int OpenDirectory(const Found& found);

// While one lives, absolute names below the directory `path` are looked up from that
// directory, found once through trusted links only, rather than from the root each time: a
// scan of thousands of boards below one directory walks the way to it once. The directory
// found stays the one looked up from even when its name is moved meanwhile: a lookup never
// leads anywhere the rule would not. Per thread; of nested ones the innermost counts.
class KeptDirectory {
 public:
  explicit KeptDirectory(const std::string& path);
  ~KeptDirectory();
  KeptDirectory(const KeptDirectory&) = delete;
  KeptDirectory& operator=(const KeptDirectory&) = delete;

 private:
  friend bool Find(int start, const std::string& path, LastLink last, Found& found);
  friend int OpenWithoutLinks(int start, const std::string& path, int flags, struct stat& st);

  std::string below_;  // the path with a slash at its end
  Fd directory_;
  const KeptDirectory* outer_ = nullptr;
};

}  // namespace dk::trusted_path
