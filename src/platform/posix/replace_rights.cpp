/*
 * Reports the files and directories that the owner of a given directory could not replace.
 * ForEachNotReplaceable makes a Rights from that owner, then lets one TreeWalk go through the
 * single files and after them the trees; what Rights objects to reaches the callback with its DOS
 * name and the reason. The walk remembers what it has judged over the whole call, so a file that
 * is both listed and inside a tree is reported once. If the owner is root, nothing is checked.
 */
#include "platform/replace_rights.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/process_identity.h"

namespace dk {

namespace {

std::string GroupNameOf(gid_t gid) {
  const group* entry = ::getgrgid(gid);
  return entry ? Utf8ToCp437(entry->gr_name) : std::to_string(gid);
}

// The mailbox's user and the groups he may give a file.
class Rights {
 public:
  explicit Rights(const struct stat& ownerDirectory) : user_(ownerDirectory.st_uid) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* account = nullptr;
    // The strings of the entry live in the buffer, so it is doubled and the question repeated
    // while it is too small. Without an entry, account stays null and the number serves as the
    // name.
    while (::getpwuid_r(user_, &entry, buffer.data(), buffer.size(), &account) == ERANGE)
      buffer.resize(buffer.size() * 2);
    if (account) {
      name_ = Utf8ToCp437(account->pw_name);
      int count = 64;
      groups_.resize(static_cast<std::size_t>(count));
      // Too few places: the count says how many are needed.
      if (::getgrouplist(account->pw_name, account->pw_gid, groups_.data(), &count) < 0) {
        groups_.resize(static_cast<std::size_t>(count));
        // If the second try fails too, the list is emptied and the primary group added below is
        // the one group left. That group may also stand in the list twice, which does no harm to a
        // plain search.
        if (::getgrouplist(account->pw_name, account->pw_gid, groups_.data(), &count) < 0)
          count = 0;
      }
      groups_.resize(static_cast<std::size_t>(count));
      groups_.push_back(account->pw_gid);
    } else {
      name_ = std::to_string(user_);
      groups_.push_back(ownerDirectory.st_gid);
    }
  }

  bool unlimited() const { return user_ == 0; }

  // An empty string means no objection. That is also the answer for symbolic links, sockets and
  // other entries that are neither directory nor regular file.
  std::string WhyNot(const struct stat& st) const {
    if (S_ISDIR(st.st_mode)) {
      if (MayWriteIn(st)) return "";
      return std::string("Verzeichnis für "_cp) + name_ + " nicht beschreibbar";
    }
    if (!S_ISREG(st.st_mode)) return "";
    // Ownership and group decide for a regular file, not its permission bits: a read-only file of
    // the user's own passes.
    if (st.st_uid != user_)
      return std::string("gehört "_cp) + UserNameOf(st.st_uid) + std::string(", für "_cp) + name_ +
             " nicht ersetzbar";
    if (!InGroup(st.st_gid))
      return "Gruppe " + GroupNameOf(st.st_gid) + std::string(", für "_cp) + name_ +
             " nicht ersetzbar";
    return "";
  }

 private:
  bool InGroup(gid_t gid) const {
    return std::find(groups_.begin(), groups_.end(), gid) != groups_.end();
  }

  // As the kernel decides by the permission bits: the owner's, else the group's, else the
  // others'.
  bool MayWriteIn(const struct stat& st) const {
    // The first class that fits decides alone. The owner of a directory with mode 0577 is refused,
    // although group and others may write there. Search permission is needed along with write
    // permission to make or rename entries.
    const mode_t wanted = st.st_uid == user_   ? (S_IWUSR | S_IXUSR)
                          : InGroup(st.st_gid) ? (S_IWGRP | S_IXGRP)
                                               : (S_IWOTH | S_IXOTH);
    return (st.st_mode & wanted) == wanted;
  }

  uid_t user_;
  std::string name_;
  std::vector<gid_t> groups_;
};

using Found = std::function<void(const std::string&, const std::string&)>;

// "C:\MAIL" and "A" give "C:\MAIL\A"; a directory that already ends in a separator, or is empty,
// gets none added.
std::string Joined(const std::string& dosDirectory, const std::string& name) {
  std::string joined = dosDirectory;
  if (!joined.empty() && joined.back() != '\\' && joined.back() != '/') joined += '\\';
  return joined + name;
}

class TreeWalk {
 public:
  TreeWalk(const Rights& rights, const Found& found) : rights_(rights), found_(found) {}

  // A file that cannot be examined, such as a missing one, is passed over without a report.
  void File(const std::string& dosName) {
    struct stat st;
    if (::lstat(ToHostPath(dosName).c_str(), &st) != 0) return;
    Judge(st, dosName);
  }

  void Root(const std::string& dosRoot) {
    const std::string host = ToHostPath(dosRoot);
    const std::string parent = host.find('/') == std::string::npos ? "." : ParentOf(host);
    const int directory = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return;
    // The root goes through the same check as the entries below it, as a name inside its open
    // parent: "/srv/mail/" becomes "mail" in "/srv".
    Entry(directory, BaseOf(host).c_str(), dosRoot);
    ::close(directory);
  }

 private:
  static std::string ParentOf(std::string host) {
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    const std::size_t slash = host.rfind('/');
    return slash == 0 ? "/" : host.substr(0, slash);
  }

  static std::string BaseOf(std::string host) {
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    const std::size_t slash = host.rfind('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
  }

  void Entry(int directory, const char* name, const std::string& dosName) {
    struct stat st;
    if (::fstatat(directory, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    // Going down depends on the first visit, so a directory reached a second time is not walked
    // again.
    if (Judge(st, dosName) && S_ISDIR(st.st_mode)) Below(directory, name, dosName);
  }

  // False when the entry was judged before.
  bool Judge(const struct stat& st, const std::string& dosName) {
    // Device and inode identify the entry, not its name: of several hard links to a file, the
    // first one met gives the name in the report.
    if (!seen_.insert({st.st_dev, st.st_ino}).second) return false;
    const std::string why = rights_.WhyNot(st);
    if (!why.empty()) found_(dosName, why);
    return true;
  }

  void Below(int parent, const char* name, const std::string& dosName) {
    // O_NOFOLLOW covers a directory exchanged for a link since fstatat looked at it: the open
    // fails and the walk stays inside the tree.
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    // On success the listing owns the descriptor and closedir closes it; a separate close is
    // needed just for the failure.
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
      ::close(fd);
      return;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(listing)) {
      const std::string entry = e->d_name;
      if (entry != "." && entry != "..") names.push_back(entry);
    }
    // Sorted by host name, so the reports come in a steady order and not in that of the file
    // system. The listing stays open during the descent, as its descriptor is the base for the
    // entries; each level of depth therefore holds one descriptor.
    std::sort(names.begin(), names.end());
    for (const std::string& entry : names)
      Entry(::dirfd(listing), entry.c_str(), Joined(dosName, Utf8ToCp437(entry)));
    ::closedir(listing);
  }

  // Both are references, so the rights and the callback must outlive the walk.
  const Rights& rights_;
  const Found& found_;
  std::set<std::pair<dev_t, ino_t>> seen_;
};

}  // namespace

void ForEachNotReplaceable(const ReplaceRightsScope& scope, const Found& found) {
  struct stat owner;
  if (::stat(ToHostPath(scope.ownerDirectory).c_str(), &owner) != 0) return;
  const Rights rights(owner);
  if (rights.unlimited()) return;
  TreeWalk walk(rights, found);
  for (const std::string& file : scope.files) walk.File(file);
  for (const std::string& root : scope.trees) walk.Root(root);
}

}  // namespace dk
