#include "platform/undo_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <map>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/internal/open_file_stamp.h"
#include "platform/posix/file_changes.h"
#include "platform/posix/file_guard.h"
#include "platform/posix/trusted_path.h"

namespace dk {

namespace fc = file_changes;

namespace {

constexpr std::string_view kMaking = ".new";
constexpr std::string_view kCopying = "+";
constexpr std::string_view kHeader = "dkundo 1";
// The store's word for an entry without a version (UndoStore::Note).
constexpr std::string_view kNoted = "none";
constexpr mode_t kStoreMode = 0700;
constexpr int kNumberAttempts = 100;

using Fd = trusted_path::Fd;

int OpenDirectoryAt(int at, const std::string& name) {
  return ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::vector<std::string> NamesIn(int directory) {
  std::vector<std::string> names;
  const int fd = ::dup(directory);
  DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!d) {
    if (fd >= 0) ::close(fd);
    return names;
  }
  ::rewinddir(d);
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

// A kept file's store name: parts joined by '+' ("U+TEST+LIST.QDV"), each a name of its own.
// The name is read from the store's directory, so it must lead to no file outside the
// mailbox: no part may be empty, "." or "..", or hold a separator or a control character.
bool IsStoreName(std::string_view database) {
  std::size_t at = 0;
  while (at <= database.size()) {
    const std::size_t end = std::min(database.find('+', at), database.size());
    const std::string_view part = database.substr(at, end - at);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      if (static_cast<unsigned char>(c) < 32 || c == 127 || c == '\\' || c == '/' || c == ':')
        return false;
    }
    at = end + 1;
  }
  return true;
}

// "<number>.<FILE>" (or with ".new" while made): its number and file.
bool ParseEntryName(std::string_view name, std::uint64_t& number, std::string& database,
                    bool& making) {
  making = name.ends_with(kMaking);
  if (making) name.remove_suffix(kMaking.size());
  const std::size_t dot = name.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot + 1 >= name.size()) return false;
  const auto [end, error] = std::from_chars(name.data(), name.data() + dot, number);
  if (error != std::errc() || end != name.data() + dot) return false;
  database = name.substr(dot + 1);
  return IsStoreName(database);
}

std::string EntryName(std::uint64_t number, std::string_view database) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%08llu", static_cast<unsigned long long>(number));
  return std::string(digits) + "." + std::string(database);
}

// Removes an entry directory and what it holds.
bool RemoveEntry(int store, const std::string& name) {
  Fd entry(OpenDirectoryAt(store, name));
  if (entry.ok()) {
    for (const std::string& inside : NamesIn(entry.get()))
      fc::UnlinkAt(entry.get(), inside.c_str());
  }
  return fc::RemoveDirectoryAt(store, name.c_str()) == 0 || errno == ENOENT;
}

bool ReadSmallFile(int directory, std::string_view name, std::string& text) {
  Fd fd(::openat(directory, std::string(name).c_str(),
                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  std::uint64_t length = 0;
  constexpr std::size_t kMost = 64u << 20;
  return fd.ok() && file_guard::ReadStartOf(fd.release(), kMost, text, length) &&
         length == text.size();
}

struct ParsedManifest {
  bool ok = false;
  bool copied = false;
  bool noted = false;  // kept no version
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t further = 0;  // what the entry's further files hold on disk
  std::string text;
};

constexpr std::string_view kFurtherLine = "further ";

// The store's own lines, then an empty line, then the operation's text.
ParsedManifest ParseStoreLines(const std::string& whole) {
  ParsedManifest parsed;
  const std::size_t end = whole.find("\n\n");
  if (!whole.starts_with(std::string(kHeader) + "\n") || end == std::string::npos) return parsed;
  unsigned long long device = 0;
  unsigned long long inode = 0;
  char kept[8] = {};
  const std::string head = whole.substr(0, end + 1);
  if (std::sscanf(head.c_str(), "dkundo 1\nreplaced %llu %llu\nkept %7s\n", &device, &inode,
                  kept) != 3)
    return parsed;
  parsed.copied = std::string_view(kept) == "copy";
  parsed.noted = std::string_view(kept) == kNoted;
  parsed.ok = std::string_view(kept) == "link" || parsed.copied || parsed.noted;
  parsed.device = device;
  parsed.inode = inode;
  // Written with the further files' manifest, so that the store's size needs no look at
  // each of them.
  const std::size_t further = head.find("\n" + std::string(kFurtherLine));
  unsigned long long bytes = 0;
  if (further != std::string::npos &&
      std::sscanf(head.c_str() + further + 1 + kFurtherLine.size(), "%llu", &bytes) == 1)
    parsed.further = bytes;
  parsed.text = whole.substr(end + 2);
  return parsed;
}

std::optional<FileStamp> StampAt(int directory, const std::string& name) {
  Fd fd(::openat(directory, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.ok()) return std::nullopt;
  return StampOfOpenFile(fd.get());
}

// The rest of `in` written to `out`, each write counted.
bool CopyBytes(int in, int out) {
  std::string buffer(1u << 20, '\0');
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = fc::Write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

bool WriteAllCounted(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t w = fc::Write(fd, bytes.data(), bytes.size());
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(w));
  }
  return true;
}

// Where a second name is not allowed: another file system, fs.protected_hardlinks for a
// file of another owner, a file system without links.
bool LinkRefused(int error) {
  return error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP ||
         error == EOPNOTSUPP || error == EACCES;
}

// "+NAME": a file an entry keeps; "+NAME+" is one still being copied in.
bool IsKeptFileName(std::string_view name) {
  return name.size() > kUndoKeptFilePrefix.size() && name.starts_with(kUndoKeptFilePrefix) &&
         !name.ends_with(kCopying);
}

// What the files kept beside the version hold on disk, and how many there are.
struct KeptSum {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};

KeptSum SumKeptFiles(int entry) {
  KeptSum sum;
  for (const std::string& inside : NamesIn(entry)) {
    struct stat kept;
    if (!IsKeptFileName(inside) ||
        ::fstatat(entry, inside.c_str(), &kept, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    ++sum.files;
    sum.bytes += static_cast<std::uint64_t>(kept.st_blocks) * 512;
  }
  return sum;
}

// Notes `sum` in "kept", replaced whole; without the note a look at the store counts the
// files one by one.
void NoteKeptFiles(int entry, const KeptSum& sum) {
  const std::string text =
      "files " + std::to_string(sum.files) + "\nbytes " + std::to_string(sum.bytes) + "\n";
  const std::string note(kUndoKeptNoteName);
  const std::string making = note + std::string(kMaking);
  fc::UnlinkAt(entry, making.c_str());
  Fd out(fc::OpenToWriteAt(entry, making.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.ok() || !WriteAllCounted(out.get(), text) ||
      fc::RenameAt(entry, making.c_str(), entry, note.c_str()) != 0) {
    fc::UnlinkAt(entry, making.c_str());
    fc::UnlinkAt(entry, note.c_str());
  }
}

std::optional<KeptSum> NotedKeptFiles(int entry) {
  std::string note;
  unsigned long long files = 0;
  unsigned long long bytes = 0;
  if (!ReadSmallFile(entry, kUndoKeptNoteName, note) ||
      std::sscanf(note.c_str(), "files %llu\nbytes %llu\n", &files, &bytes) != 2)
    return std::nullopt;
  return KeptSum{files, bytes};
}

// The bytes of the entry's kept files: as noted, else counted.
std::uint64_t KeptBytes(int entry) {
  const std::optional<KeptSum> noted = NotedKeptFiles(entry);
  return noted ? noted->bytes : SumKeptFiles(entry).bytes;
}

// The files an operation replaced after its first, kept in its entry beside the version
// (the mail files whose headers a board's save rewrote): every name but the version, the
// manifest, and the files moved in with their note.
std::vector<std::string> FurtherFiles(int entry) {
  const std::string note(kUndoKeptNoteName);
  std::vector<std::string> names;
  for (const std::string& name : NamesIn(entry)) {
    if (name != kUndoVersionName && name != kUndoManifestName && !IsKeptFileName(name) &&
        name != note && name != note + std::string(kMaking))
      names.push_back(name);
  }
  return names;
}

std::uint64_t FurtherBytes(int entry) {
  std::uint64_t bytes = 0;
  struct stat st;
  for (const std::string& name : FurtherFiles(entry)) {
    if (::fstatat(entry, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      bytes += static_cast<std::uint64_t>(st.st_blocks) * 512;
  }
  return bytes;
}

// A further file that still has a second name was never renamed over: the run ended
// between its link and its replace. It goes, so that the file has one name again; so does
// a manifest the run did not finish writing anew (the old one stands).
void DropUnrenamedFurtherFiles(int store, const std::string& entryName) {
  Fd entry(OpenDirectoryAt(store, entryName));
  if (!entry.ok()) return;
  const std::string halfManifest = std::string(kUndoManifestName) + std::string(kMaking);
  struct stat st;
  bool dropped = false;
  for (const std::string& name : FurtherFiles(entry.get())) {
    const bool unrenamed =
        ::fstatat(entry.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_nlink > 1;
    if (unrenamed || name == halfManifest)
      dropped = fc::UnlinkAt(entry.get(), name.c_str()) == 0 || dropped;
  }
  if (dropped) fc::SyncDirectory(entry.get());
}

// The names of a directory by their spelling in capitals, for the names DOS finds without
// regard to case. Made once, at the first name not found as spelled.
class NamesByCapitals {
 public:
  explicit NamesByCapitals(int directory) : directory_(directory) {}
  // The name in the directory that `wanted` (UTF-8) finds: itself when there, else the
  // first in name order that matches it without regard to case; empty when none does.
  std::string Find(const std::string& wanted) {
    struct stat st;
    if (::fstatat(directory_, wanted.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return wanted;
    return FindOther(wanted);
  }
  // The first name in name order that matches `wanted`, not there as spelled, without
  // regard to case; empty when none does.
  std::string FindOther(const std::string& wanted) {
    if (!made_) {
      std::vector<std::string> names = NamesIn(directory_);
      std::sort(names.begin(), names.end());
      for (const std::string& name : names) byCapitals_.emplace(UpperAscii(name), name);
      made_ = true;
    }
    const auto found = byCapitals_.find(UpperAscii(wanted));
    return found == byCapitals_.end() || found->second == wanted ? std::string() : found->second;
  }
  void Forget(const std::string& name) { byCapitals_.erase(UpperAscii(name)); }
  void Add(const std::string& name) {
    if (made_) byCapitals_.emplace(UpperAscii(name), name);
  }

 private:
  int directory_;
  bool made_ = false;
  std::map<std::string, std::string> byCapitals_;
};

// The directory `dosDirectory` names, open for listing and for changes inside it.
int OpenDosDirectory(std::string_view dosDirectory, std::string* why) {
  trusted_path::Found found;
  if (!file_guard::FindTrusted(ToHostPath(dosDirectory), trusted_path::LastLink::kFollow, found,
                               dosDirectory, FileRole::kMailbox, why) ||
      !found.exists)
    return -1;
  return trusted_path::OpenDirectory(found);
}

std::string SystemReason(int error) {
  if (error == ENOSPC || error == EDQUOT) return std::string("Datenträger voll"_cp);
  if (error == EACCES || error == EPERM) return "keine Berechtigung";
  return "Fehler " + std::to_string(error);
}

// Gives a whole copy its name beside it, only where that name is free.
int NameCopy(int directory, const std::string& copying, const std::string& to) {
  AllowFileChange(false);
  return ::renameat2(directory, copying.c_str(), directory, to.c_str(), RENAME_NOREPLACE);
}

// The regular file `from` in `fromDirectory` copied to `to` in `toDirectory` under a name
// of its own first (`to` and kCopying), flushed, with its mode (and owner, where the tool may
// give it), then given the name `to` where that is free, and only then deleted where it
// was. False with the reason, and nothing left of the copy, otherwise.
bool CopyThenDelete(int fromDirectory, const std::string& from, int toDirectory,
                    const std::string& to, EntryMoveOutcome& outcome) {
  outcome.move = EntryMove::kFailed;
  Fd in(::openat(fromDirectory, from.c_str(),
                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st;
  if (!in.ok() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    outcome.why = "keine Datei";
    return false;
  }
  const std::string copying = to + std::string(kCopying);
  // A copy a run left half made under that name ('+' is in no DOS name: it is the tool's).
  fc::UnlinkAt(toDirectory, copying.c_str());
  Fd out(fc::OpenToWriteAt(toDirectory, copying.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.ok()) {
    outcome.why = SystemReason(errno);
    return false;
  }
  int error = 0;
  auto step = [&](bool done) {
    if (!done && error == 0) error = errno;
    return done;
  };
  bool whole = step(CopyBytes(in.get(), out.get()));
  if (whole && ::geteuid() == 0) (void)fc::ChangeOwner(out.get(), st.st_uid, st.st_gid);
  whole = whole && step(fc::ChangeMode(out.get(), st.st_mode & 07777) == 0);
  whole = whole && step(fc::Sync(out.get()) == 0);
  whole = whole && step(NameCopy(toDirectory, copying, to) == 0);
  if (!whole) {
    fc::UnlinkAt(toDirectory, copying.c_str());
    outcome.move = error == EEXIST ? EntryMove::kTaken : EntryMove::kFailed;
    outcome.why = SystemReason(error);
    return false;
  }
  fc::SyncDirectory(toDirectory);
  fc::UnlinkAt(fromDirectory, from.c_str());
  outcome.move = EntryMove::kCopied;
  outcome.why.clear();
  return true;
}

// Moves `from` of `fromDirectory` to the free name `to` of `toDirectory`: a rename, or
// across file systems a copy that deletes the original once it is whole.
EntryMoveOutcome MoveFile(int fromDirectory, const std::string& from, int toDirectory,
                          const std::string& to, bool regularOnly) {
  EntryMoveOutcome outcome;
  struct stat st;
  if (::fstatat(fromDirectory, from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    outcome.move = EntryMove::kGone;
    return outcome;
  }
  outcome.bytes = static_cast<std::uint64_t>(st.st_blocks) * 512;
  if (regularOnly && !S_ISREG(st.st_mode)) {
    outcome.why = "keine Datei";
    return outcome;
  }
  if (fc::MoveWithoutReplaceAt(fromDirectory, from.c_str(), toDirectory, to.c_str()) == 0) {
    outcome.move = EntryMove::kMoved;
    return outcome;
  }
  if (errno == EEXIST) {
    outcome.move = EntryMove::kTaken;
    return outcome;
  }
  if (errno != EXDEV) {
    outcome.why = SystemReason(errno);
    return outcome;
  }
  CopyThenDelete(fromDirectory, from, toDirectory, to, outcome);
  return outcome;
}

std::string OctalMode(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

UndoStore::~UndoStore() {
  if (fd_ >= 0) ::close(fd_);
}

bool UndoStore::Open(std::string_view directory, bool create, std::string* err) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  std::string parent(directory);
  if (!parent.empty() && parent.back() != '\\' && parent.back() != '/') parent += "\\";
  dosName_ = parent + std::string(kUndoStoreName);
  auto refuse = [&](std::string why) {
    if (err) *err = dosName_ + ": " + why;
    return false;
  };
  Fd mailbox;
  if (directory.empty()) {
    mailbox.Reset(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  } else {
    trusted_path::Found found;
    if (file_guard::FindTrusted(ToHostPath(directory), trusted_path::LastLink::kFollow, found,
                                directory) &&
        found.exists)
      mailbox.Reset(trusted_path::OpenDirectory(found));
  }
  struct stat owner;
  if (!mailbox.ok() || ::fstat(mailbox.get(), &owner) != 0)
    return refuse("Mailbox-Verzeichnis nicht gefunden");
  const std::string name(kUndoStoreName);
  Fd store(OpenDirectoryAt(mailbox.get(), name));
  if (!store.ok() && errno == ENOENT && create) {
    if (fc::MakeDirectoryAt(mailbox.get(), name.c_str(), kStoreMode) != 0)
      return refuse("nicht angelegt");
    store.Reset(OpenDirectoryAt(mailbox.get(), name));
    // Made by root for a mailbox of another user: the mailbox's user keeps it.
    struct stat made;
    if (store.ok() && ::fstat(store.get(), &made) == 0 && made.st_uid != owner.st_uid)
      (void)fc::ChangeOwner(store.get(), owner.st_uid, owner.st_gid);
    file_guard::SyncDirectory(mailbox.get());
  }
  if (!store.ok()) {
    if (errno == ENOENT) return refuse("nicht vorhanden");
    if (errno == ELOOP || errno == ENOTDIR) return refuse("ist kein Verzeichnis");
    return refuse("nicht lesbar");
  }
  struct stat st;
  if (::fstat(store.get(), &st) != 0) return refuse("nicht lesbar");
  // Entries in a store anyone else may write could be planted there, to be put back.
  if (st.st_uid != owner.st_uid && st.st_uid != ::geteuid())
    return refuse(std::string("gehört nicht dem Benutzer der Mailbox"_cp));
  if ((st.st_mode & 077) != 0) return refuse("Rechte " + OctalMode(st.st_mode) + " statt 0700");
  fd_ = store.release();
  return true;
}

std::vector<UndoEntry> UndoStore::Entries() const {
  std::vector<UndoEntry> entries;
  if (fd_ < 0) return entries;
  for (const std::string& name : NamesIn(fd_)) {
    UndoEntry entry;
    bool making = false;
    if (!ParseEntryName(name, entry.number, entry.database, making) || making) continue;
    Fd dir(OpenDirectoryAt(fd_, name));
    std::string whole;
    if (!dir.ok() || !ReadSmallFile(dir.get(), kUndoManifestName, whole)) continue;
    const ParsedManifest parsed = ParseStoreLines(whole);
    struct stat version = {};
    if (!parsed.ok || (!parsed.noted && (::fstatat(dir.get(), std::string(kUndoVersionName).c_str(),
                                                   &version, AT_SYMLINK_NOFOLLOW) != 0 ||
                                         !S_ISREG(version.st_mode))))
      continue;
    entry.entryName = name;
    if (!parsed.noted)
      entry.versionName =
          dosName_ + "\\" + Utf8ToCp437(name) + "\\" + std::string(kUndoVersionName);
    entry.manifest = parsed.text;
    entry.copied = parsed.copied;
    entry.bytes = static_cast<std::uint64_t>(version.st_blocks) * 512 + parsed.further;
    entry.bytes += KeptBytes(dir.get());
    entry.replacedDevice = parsed.device;
    entry.replacedInode = parsed.inode;
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const UndoEntry& a, const UndoEntry& b) {
    return a.number != b.number ? a.number > b.number : a.database > b.database;
  });
  return entries;
}

bool UndoStore::Note(std::string_view database, std::string_view manifest) {
  if (fd_ < 0) return false;
  std::uint64_t next = 1;
  for (const std::string& taken : NamesIn(fd_)) {
    UndoEntry entry;
    bool making = false;
    if (ParseEntryName(taken, entry.number, entry.database, making))
      next = std::max(next, entry.number + 1);
  }
  std::string making;
  for (int attempt = 0; attempt < kNumberAttempts && making.empty(); ++attempt, ++next) {
    const std::string candidate = EntryName(next, database) + std::string(kMaking);
    if (fc::MakeDirectoryAt(fd_, candidate.c_str(), kStoreMode) == 0)
      making = candidate;
    else if (errno != EEXIST)
      return false;
  }
  if (making.empty()) return false;
  auto abandon = [&] {
    RemoveEntry(fd_, making);
    return false;
  };
  Fd entry(OpenDirectoryAt(fd_, making));
  if (!entry.ok()) return abandon();
  const std::string whole = std::string(kHeader) + "\nreplaced 0 0\nkept " + std::string(kNoted) +
                            "\n\n" + std::string(manifest);
  const std::string manifestName(kUndoManifestName);
  Fd out(fc::OpenToWriteAt(entry.get(), manifestName.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.ok() || !WriteAllCounted(out.get(), whole) || fc::Sync(out.get()) != 0) return abandon();
  fc::SyncDirectory(entry.get());
  const std::string final = making.substr(0, making.size() - kMaking.size());
  if (fc::RenameAt(fd_, making.c_str(), fd_, final.c_str()) != 0) return abandon();
  fc::SyncDirectory(fd_);
  return true;
}

void UndoStore::DropUnfinished(std::string_view database, std::string_view liveDosName) {
  if (fd_ < 0) return;
  for (const std::string& name : NamesIn(fd_)) {
    UndoEntry entry;
    bool making = false;
    if (ParseEntryName(name, entry.number, entry.database, making) && making &&
        entry.database == database)
      RemoveEntry(fd_, name);
  }
  const std::optional<FileStamp> live = StampOf(liveDosName);
  bool newest = true;
  for (const UndoEntry& entry : Entries()) {
    if (entry.database != database) continue;
    if (live && entry.replacedDevice == live->device && entry.replacedInode == live->inode) {
      (void)Drop(entry);
    } else if (newest) {
      // Only the newest operation can have been cut short: each later one came here first.
      DropUnrenamedFurtherFiles(fd_, entry.entryName);
      newest = false;
    }
  }
}

bool UndoStore::Drop(const UndoEntry& entry) {
  if (fd_ < 0) return false;
  const bool gone = RemoveEntry(fd_, entry.entryName);
  file_guard::SyncDirectory(fd_);
  return gone;
}

std::size_t UndoStore::Trim(std::string_view database, std::size_t most, double share) {
  std::vector<UndoEntry> entries = Entries();
  std::size_t dropped = 0;
  std::size_t ofDatabase = 0;
  std::vector<UndoEntry> left;
  for (const UndoEntry& entry : entries) {
    if (entry.database == database && ++ofDatabase > most) {
      dropped += Drop(entry) ? 1 : 0;
    } else {
      left.push_back(entry);
    }
  }
  std::uint64_t held = 0;
  for (const UndoEntry& entry : left) held += entry.bytes;
  // Oldest first: the list runs newest first.
  while (!left.empty() &&
         static_cast<double>(held) > share * static_cast<double>(FreeBytes() + held)) {
    held -= std::min(held, left.back().bytes);
    dropped += Drop(left.back()) ? 1 : 0;
    left.pop_back();
  }
  return dropped;
}

std::uint64_t UndoStore::FreeBytes() const {
  struct statvfs fs;
  if (fd_ < 0 || ::fstatvfs(fd_, &fs) != 0) return 0;
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

std::vector<UndoStoreProblem> UndoStore::Problems() const {
  std::vector<UndoStoreProblem> problems;
  if (fd_ < 0) return problems;
  std::vector<std::string> whole;
  for (const UndoEntry& entry : Entries()) whole.push_back(entry.entryName);
  for (const std::string& name : NamesIn(fd_)) {
    const std::string dos = dosName_ + "\\" + Utf8ToCp437(name);
    UndoEntry entry;
    bool making = false;
    if (!ParseEntryName(name, entry.number, entry.database, making)) {
      problems.push_back({dos, "fremder Eintrag im Undo-Verzeichnis"});
    } else if (making) {
      problems.push_back({dos, "halb angelegte Version liegengeblieben"});
    } else if (std::find(whole.begin(), whole.end(), name) == whole.end()) {
      problems.push_back({dos, "Version ohne lesbares Manifest oder ohne Datei"});
    } else {
      LeftInEntry(name, dos, problems);
    }
  }
  return problems;
}

void UndoStore::LeftInEntry(const std::string& name, const std::string& dos,
                            std::vector<UndoStoreProblem>& problems) const {
  Fd entry(OpenDirectoryAt(fd_, name));
  if (!entry.ok()) return;
  const std::string halfManifest = std::string(kUndoManifestName) + std::string(kMaking);
  struct stat st;
  for (const std::string& file : FurtherFiles(entry.get())) {
    const std::string at = dos + "\\" + Utf8ToCp437(file);
    if (file == halfManifest) {
      problems.push_back({at, "halb geschriebenes Manifest liegengeblieben"});
    } else if (::fstatat(entry.get(), file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
               st.st_nlink > 1) {
      problems.push_back({at, "Datei mit zweitem Namen liegengeblieben"});
    }
  }
}

std::vector<EntryMoveOutcome> UndoStore::MoveIntoEntry(const std::string& entryName,
                                                       std::string_view dosDirectory,
                                                       const std::vector<std::string>& names) {
  std::vector<EntryMoveOutcome> outcomes(names.size());
  std::string why;
  Fd directory(OpenDosDirectory(dosDirectory, &why));
  Fd entry(fd_ >= 0 ? OpenDirectoryAt(fd_, entryName) : -1);
  if (!directory.ok() || !entry.ok()) {
    for (EntryMoveOutcome& outcome : outcomes) outcome.why = why;
    return outcomes;
  }
  // A new entry holds no file yet: counting them costs nothing.
  KeptSum sum = NotedKeptFiles(entry.get()).value_or(SumKeptFiles(entry.get()));
  NamesByCapitals found(directory.get());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The exact spelling first, as DOS names are found; another spelling only when that is
    // not there.
    std::string name = Cp437ToUtf8(names[i]);
    if (name.empty() || name.find('/') != std::string::npos) {
      outcomes[i].move = EntryMove::kGone;
      continue;
    }
    outcomes[i] = MoveFile(directory.get(), name, entry.get(),
                           std::string(kUndoKeptFilePrefix) + name, false);
    if (outcomes[i].move == EntryMove::kGone && !(name = found.FindOther(name)).empty())
      outcomes[i] = MoveFile(directory.get(), name, entry.get(),
                             std::string(kUndoKeptFilePrefix) + name, false);
    if (outcomes[i].move == EntryMove::kMoved || outcomes[i].move == EntryMove::kCopied) {
      found.Forget(name);
      ++sum.files;
      sum.bytes += outcomes[i].bytes;
    }
  }
  NoteKeptFiles(entry.get(), sum);
  // The entry's new names first: a file is then never without a name after a power cut.
  fc::SyncDirectory(entry.get());
  fc::SyncDirectory(directory.get());
  return outcomes;
}

std::vector<std::string> UndoStore::KeptFiles(const UndoEntry& entry) const {
  std::vector<std::string> names;
  Fd dir(fd_ >= 0 ? OpenDirectoryAt(fd_, entry.entryName) : -1);
  if (!dir.ok()) return names;
  for (const std::string& inside : NamesIn(dir.get()))
    if (IsKeptFileName(inside))
      names.push_back(Utf8ToCp437(inside.substr(kUndoKeptFilePrefix.size())));
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<EntryMoveOutcome> UndoStore::MoveOutOfEntry(const std::string& entryName,
                                                        std::string_view dosDirectory,
                                                        const std::vector<std::string>& names) {
  std::vector<EntryMoveOutcome> outcomes(names.size());
  std::string why;
  Fd directory(OpenDosDirectory(dosDirectory, &why));
  Fd entry(fd_ >= 0 ? OpenDirectoryAt(fd_, entryName) : -1);
  if (!directory.ok() || !entry.ok()) {
    for (EntryMoveOutcome& outcome : outcomes) outcome.why = why;
    return outcomes;
  }
  NamesByCapitals kept(entry.get());
  NamesByCapitals board(directory.get());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string inEntry = kept.Find(std::string(kUndoKeptFilePrefix) + Cp437ToUtf8(names[i]));
    if (inEntry.empty() || !IsKeptFileName(inEntry)) {
      outcomes[i].move = EntryMove::kGone;
      continue;
    }
    const std::string name = inEntry.substr(kUndoKeptFilePrefix.size());
    // The mailbox finds a name without regard to case: another spelling takes it too.
    if (!board.Find(name).empty()) {
      outcomes[i].move = EntryMove::kTaken;
      continue;
    }
    outcomes[i] = MoveFile(entry.get(), inEntry, directory.get(), name, true);
    if (outcomes[i].move == EntryMove::kMoved || outcomes[i].move == EntryMove::kCopied)
      board.Add(name);
  }
  NoteKeptFiles(entry.get(), SumKeptFiles(entry.get()));
  fc::SyncDirectory(directory.get());
  fc::SyncDirectory(entry.get());
  return outcomes;
}

PendingVersion::PendingVersion(UndoStore& store, std::string database, std::string manifest)
    : store_(store), database_(std::move(database)), manifest_(std::move(manifest)) {}

PendingVersion::~PendingVersion() {
  if (!settled_) Settle(false);
}

void PendingVersion::Abandon(std::string_view why) {
  if (!inEntry_.empty()) {
    Fd entry(OpenDirectoryAt(store_.fd_, entry_));
    if (linked_ && entry.ok()) fc::UnlinkAt(entry.get(), inEntry_.c_str());
    linked_ = false;
    afterLink_.reset();
    if (beforeLink_ && keptDirectory_ >= 0) afterLink_ = StampAt(keptDirectory_, keptName_);
    notice_ = std::string(kVersionNotKept);
    if (!why.empty()) notice_ += ": " + std::string(why);
    return;
  }
  const std::string& name = entry_.empty() ? making_ : entry_;
  if (!name.empty() && store_.fd_ >= 0) RemoveEntry(store_.fd_, name);
  entry_.clear();
  making_.clear();
  // The link made and dropped again changed the file's change time twice: the last look
  // compares with the stamp after both.
  afterLink_.reset();
  if (beforeLink_ && keptDirectory_ >= 0) afterLink_ = StampAt(keptDirectory_, keptName_);
  notice_ = std::string(kVersionNotKept);
  if (!why.empty()) notice_ += ": " + std::string(why);
}

void PendingVersion::KeepBeside(int directory, const std::string& name) {
  Fd entry(OpenDirectoryAt(store_.fd_, entry_));
  beforeLink_ = StampAt(directory, name);
  if (!entry.ok() || !beforeLink_ || inEntry_ == kUndoVersionName || inEntry_ == kUndoManifestName)
    return Abandon("");
  if (fc::LinkAt(directory, name.c_str(), entry.get(), inEntry_.c_str()) != 0) {
    if (!LinkRefused(errno)) return Abandon("");
    Fd in(::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    Fd out(fc::OpenToWriteAt(entry.get(), inEntry_.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    linked_ = out.ok();
    if (!in.ok() || !out.ok() || !CopyBytes(in.get(), out.get()) || fc::Sync(out.get()) != 0)
      return Abandon("");
    copied_ = true;
  }
  linked_ = true;
  afterLink_ = StampAt(directory, name);
  // The entry is not flushed for each further file (a save may rewrite thousands of mail
  // headers): Amend flushes it once, and a power cut before that loses at most these
  // versions, never a file of the mailbox's.
  if (copied_) notice_ = std::string(kVersionCopied);
}

std::unique_ptr<PendingVersion> PendingVersion::Beside(std::string nameInEntry) const {
  if (!kept() || !inEntry_.empty()) return nullptr;
  auto beside = std::make_unique<PendingVersion>(store_, database_, std::string());
  beside->entry_ = entry_;
  beside->inEntry_ = std::move(nameInEntry);
  return beside;
}

bool PendingVersion::Amend(const std::string& manifest) {
  if (!kept() || !inEntry_.empty()) return false;
  Fd entry(OpenDirectoryAt(store_.fd_, entry_));
  if (!entry.ok()) return false;
  const std::string final(kUndoManifestName);
  // The entry is this run's own: no earlier text is in the way.
  const std::string made = final + std::string(kMaking);
  Fd out(fc::OpenToWriteAt(entry.get(), made.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  // The store's own lines, with what the further files hold, then the operation's text.
  const std::string storeLines = storeLines_.substr(0, storeLines_.size() - 1) +
                                 std::string(kFurtherLine) +
                                 std::to_string(FurtherBytes(entry.get())) + "\n\n";
  const bool written =
      out.ok() && WriteAllCounted(out.get(), storeLines + manifest) && fc::Sync(out.get()) == 0;
  if (!written || fc::RenameAt(entry.get(), made.c_str(), entry.get(), final.c_str()) != 0) {
    fc::UnlinkAt(entry.get(), made.c_str());
    return false;
  }
  fc::SyncDirectory(entry.get());
  manifest_ = manifest;
  return true;
}

void PendingVersion::Forget() {
  if (!kept() || !inEntry_.empty()) return;
  RemoveEntry(store_.fd_, entry_);
  fc::SyncDirectory(store_.fd_);
  entry_.clear();
}

void PendingVersion::Keep(int directory, const std::string& name) {
  keptDirectory_ = directory;
  keptName_ = name;
  if (store_.fd_ < 0) return Abandon("");
  if (!inEntry_.empty()) return KeepBeside(directory, name);
  beforeLink_ = StampAt(directory, name);
  if (!beforeLink_) return Abandon("");
  std::uint64_t next = 1;
  for (const std::string& taken : NamesIn(store_.fd_)) {
    UndoEntry entry;
    bool making = false;
    if (ParseEntryName(taken, entry.number, entry.database, making))
      next = std::max(next, entry.number + 1);
  }
  for (int attempt = 0; attempt < kNumberAttempts && making_.empty(); ++attempt, ++next) {
    const std::string candidate = EntryName(next, database_) + std::string(kMaking);
    if (fc::MakeDirectoryAt(store_.fd_, candidate.c_str(), kStoreMode) == 0)
      making_ = candidate;
    else if (errno != EEXIST)
      return Abandon(SystemReason(errno));
  }
  Fd entry(OpenDirectoryAt(store_.fd_, making_));
  if (making_.empty() || !entry.ok()) return Abandon("");
  const std::string version(kUndoVersionName);
  if (fc::LinkAt(directory, name.c_str(), entry.get(), version.c_str()) != 0) {
    if (!LinkRefused(errno)) return Abandon("");
    Fd in(::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    Fd out(fc::OpenToWriteAt(entry.get(), version.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!in.ok() || !out.ok() || !CopyBytes(in.get(), out.get()) || fc::Sync(out.get()) != 0)
      return Abandon(SystemReason(errno));
    copied_ = true;
  }
  afterLink_ = StampAt(directory, name);
  storeLines_ = std::string(kHeader) + "\nreplaced " + std::to_string(beforeLink_->device) + " " +
                std::to_string(beforeLink_->inode) + "\nkept " + (copied_ ? "copy" : "link") +
                "\n\n";
  const std::string whole = storeLines_ + manifest_;
  const std::string manifestName(kUndoManifestName);
  Fd out(fc::OpenToWriteAt(entry.get(), manifestName.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.ok() || !WriteAllCounted(out.get(), whole) || fc::Sync(out.get()) != 0)
    return Abandon(SystemReason(errno));
  fc::SyncDirectory(entry.get());
  const std::string final = making_.substr(0, making_.size() - kMaking.size());
  if (fc::RenameAt(store_.fd_, making_.c_str(), store_.fd_, final.c_str()) != 0) return Abandon("");
  making_.clear();
  entry_ = final;
  fc::SyncDirectory(store_.fd_);
  if (copied_) notice_ = std::string(kVersionCopied);
}

void PendingVersion::Settle(bool renamed) {
  if (!renamed && (!entry_.empty() || !making_.empty())) {
    Abandon("");
    notice_.clear();
  }
  keptDirectory_ = -1;
  if (renamed && !Holds() && notice_.empty()) notice_ = std::string(kVersionNotKept);
  settled_ = true;
}

std::optional<FileStamp> PendingVersion::WithoutOwnLink(const std::optional<FileStamp>& now) const {
  if (!now || !afterLink_ || !beforeLink_ || now->changedNs != afterLink_->changedNs) return now;
  // Size and modification time stay as they are now: a write of the mailbox's since the
  // caller read the file shows there.
  FileStamp stamp = *now;
  stamp.changedNs = beforeLink_->changedNs;
  return stamp;
}

}  // namespace dk
