/*
 * Tells why the effective user could not replace a file or make files in a directory, as a reason
 * in code page 437; an empty reason means no obstacle was found, or that the name could not be
 * looked up. Rights gathers the user and his groups once and judges one entry from its stat data.
 * TreeWalk takes each root through Entry, which reports and then descends through Below, which
 * calls Entry again for the names it lists. Every step works relative to an open directory
 * descriptor, while the DOS name is carried along only for the report.
 */
#include "platform/replace_rights.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The user the tool runs as and the groups it may give a file.
class Rights {
 public:
  Rights() : user_(::geteuid()), name_(UserNameOf(user_)) {
    // The effective group is added by itself because getgroups need not include it; a duplicate
    // does no harm, as the list is only searched.
    groups_.push_back(::getegid());
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
      std::vector<gid_t> more(static_cast<std::size_t>(count));
      const int got = ::getgroups(count, more.data());
      if (got > 0) groups_.insert(groups_.end(), more.begin(), more.begin() + got);
    }
  }

  bool unlimited() const { return user_ == 0; }

  // `directory` is the descriptor of the directory holding `name`.
  std::string WhyNot(int directory, const char* name, const struct stat& st) const {
    if (unlimited()) return "";
    if (S_ISDIR(st.st_mode)) {
      // Making a file in a directory takes write and search permission together. AT_EACCESS asks
      // for the effective user, the one held in `user_`, where faccessat would otherwise ask for
      // the real one.
      if (::faccessat(directory, name, W_OK | X_OK, AT_EACCESS) == 0) return "";
      return std::string("Verzeichnis für "_cp) + name_ + " nicht beschreibbar";
    }
    if (!S_ISREG(st.st_mode)) return "";
    if (st.st_uid != user_)
      return std::string("gehört "_cp) + UserNameOf(st.st_uid) + std::string(", für "_cp) + name_ +
             " nicht ersetzbar";
    if (std::find(groups_.begin(), groups_.end(), st.st_gid) == groups_.end())
      return "Gruppe " + GroupNameOf(st.st_gid) + std::string(", für "_cp) + name_ +
             " nicht ersetzbar";
    return "";
  }

 private:
  uid_t user_;
  std::string name_;
  std::vector<gid_t> groups_;
};

using Found = std::function<void(const std::string&, const std::string&)>;

std::string Joined(const std::string& dosDirectory, const std::string& name) {
  std::string joined = dosDirectory;
  // "A" and "B" give "A\B", while "C:\" keeps its one separator and an empty directory gives the
  // bare name.
  if (!joined.empty() && joined.back() != '\\' && joined.back() != '/') joined += '\\';
  return joined + name;
}

class TreeWalk {
 public:
  explicit TreeWalk(const Found& found) : found_(found) {}

  void Root(const std::string& dosRoot) {
    const std::string host = ToHostPath(dosRoot);
    // The root is reached through its parent so that Entry can treat it like everything below:
    // `/a/b` becomes the directory `/a` and the name `b`.
    const std::string parent = host.find('/') == std::string::npos ? "." : ParentOf(host);
    const int directory = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return;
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
    // Device and inode identify a file under whatever name, so overlapping roots and hard links
    // are reported once, under the name met first, and no directory is walked twice.
    if (!seen_.insert({st.st_dev, st.st_ino}).second) return;
    const std::string why = rights_.WhyNot(directory, name, st);
    if (!why.empty()) found_(dosName, why);
    // A directory that was just reported is still walked, since the files in it have owners and
    // groups of their own.
    if (S_ISDIR(st.st_mode)) Below(directory, name, dosName);
  }

  void Below(int parent, const char* name, const std::string& dosName) {
    // O_NOFOLLOW makes the open fail if the name has become a symbolic link since fstatat looked
    // at it, which keeps the walk inside the tree.
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    // On success the stream owns `fd` and closedir closes it; only after a failure must it be
    // closed here.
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
    // readdir promises no order; sorting gives the same sequence of reports for the same tree.
    std::sort(names.begin(), names.end());
    for (const std::string& entry : names)
      Entry(::dirfd(listing), entry.c_str(), Joined(dosName, Utf8ToCp437(entry)));
    ::closedir(listing);
  }

  // Only a reference is held, so the callback must outlive the walk.
  const Found& found_;
  Rights rights_;
  std::set<std::pair<dev_t, ino_t>> seen_;
};

}  // namespace

std::string WhyNotReplaceable(std::string_view dosName) {
  const std::string host = ToHostPath(dosName);
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) return "";
  return Rights().WhyNot(AT_FDCWD, host.c_str(), st);
}

void ForEachNotReplaceable(const std::vector<std::string>& dosRoots, const Found& found) {
  // For root WhyNot has no objection to anything, so the walk could report nothing.
  if (::geteuid() == 0) return;
  TreeWalk walk(found);
  for (const std::string& root : dosRoots) walk.Root(root);
}

}  // namespace dk
