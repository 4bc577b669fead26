// The undo store: the files the tool replaced, each kept as it was with a manifest of what
// the replace changed, so that a save can be taken back later. It is the directory
// ".dkundo" in the mailbox directory (a name no DOS board can have), mode 0700 and the
// mailbox user's, reached only through the mailbox directory's descriptor, never through a
// link. Each operation is one entry, a directory "<number>.<FILE>" (the number counts up
// over the whole store, FILE the replaced file's name in capitals) holding "version", the
// replaced file, and "manifest", the operation's text. An entry is made under the name
// "<number>.<FILE>.new" and renamed when whole, before the rename of the file it keeps.
// An operation that replaces further files after the first (a board's list, then the mail
// files whose headers its save rewrote) keeps them in the same entry under names of their
// own, each linked in right before its own rename; the files of an entry go together.
//
// The version costs no copy: it is a second name of the replaced file's inode, given after
// the identity guard has checked the file and right before the rename that replaces it.
// Where the system refuses that link (another file system, fs.protected_hardlinks) it is a
// copy. A version that cannot be kept never stops the replace.
//
// An entry may hold files beside its version that the operation took out of the mailbox's
// directories (the mail files a purge removes), each under "+" and its name, as no DOS name
// holds a '+'; they are kept and dropped with the entry. Their number and the bytes they hold
// on disk are noted in "kept" after each move, so that a look at the store need not visit
// each of them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_stamp.h"

namespace dk {

inline constexpr std::string_view kUndoStoreName = ".dkundo";
inline constexpr std::string_view kUndoVersionName = "version";
inline constexpr std::string_view kUndoManifestName = "manifest";
inline constexpr std::string_view kUndoKeptFilePrefix = "+";
inline constexpr std::string_view kUndoKeptNoteName = "kept";

// One kept operation.
struct UndoEntry {
  std::uint64_t number = 0;          // counts up over the whole store
  std::string database;              // the replaced file's name in capitals: "USERS.QDV"
  std::string entryName;             // the entry directory's name inside the store
  std::string versionName;           // DOS name of the kept file; empty for a note (Note)
  std::string manifest;              // the operation's own text (see ManifestText)
  bool copied = false;               // the version is a copy, not a second name
  std::uint64_t bytes = 0;           // what the version and the other files hold on disk
  std::uint64_t replacedDevice = 0;  // the replaced file, by which it was known
  std::uint64_t replacedInode = 0;
};

// How one file went into an entry, or came back out of one.
enum class EntryMove {
  kMoved,   // renamed, on one file system
  kCopied,  // copied, flushed, and the original deleted once the copy was whole
  kGone,    // no file of that name where it was to come from
  kTaken,   // the name is taken where it was to go: the file stays where it was
  kFailed,  // could not be moved (`why`): the file stays where it was
};
struct EntryMoveOutcome {
  EntryMove move = EntryMove::kFailed;
  std::string why;
  std::uint64_t bytes = 0;  // what the file moved holds on disk
};

// What a look at the store found wrong, for `check`.
struct UndoStoreProblem {
  std::string name;  // DOS name of the store or of the entry
  std::string problem;
};

class UndoStore {
 public:
  UndoStore() = default;
  ~UndoStore();
  UndoStore(const UndoStore&) = delete;
  UndoStore& operator=(const UndoStore&) = delete;

  // Opens the store of the mailbox directory `directory` (a DOS name, "" for the current
  // one); `create` makes it when missing, 0700, the mailbox directory owner's. False with
  // the reason in `err` when it is missing (without `create`), is no directory of its own
  // (a link, a file) or cannot be made; false without a reason where the system keeps no
  // versions (Windows).
  [[nodiscard]] bool Open(std::string_view directory, bool create, std::string* err);
  bool is_open() const { return fd_ >= 0; }
  // DOS name of the store directory.
  const std::string& dosName() const { return dosName_; }

  // Whole entries, newest first.
  std::vector<UndoEntry> Entries() const;
  // Keeps an operation that replaced nothing (an append notes the bytes it added): an entry
  // with `manifest` and no version. False when it could not be made whole.
  [[nodiscard]] bool Note(std::string_view database, std::string_view manifest);
  // Entries of `database` a replace left without its rename (the run ended between the two,
  // or it was refused): half-made ones, and whole ones whose replaced file is still the
  // file `liveDosName`. Dropped, so that the file has one name again before the guard
  // looks at it.
  void DropUnfinished(std::string_view database, std::string_view liveDosName);
  [[nodiscard]] bool Drop(const UndoEntry& entry);
  // Drops the oldest entries of `database` beyond `most`, and the oldest of the whole
  // store while the versions hold more than `share` of the free space plus their own.
  // Gives how many were dropped.
  std::size_t Trim(std::string_view database, std::size_t most, double share);
  // Free bytes on the store's file system.
  std::uint64_t FreeBytes() const;
  // What is wrong with the store: its mode, its owner, broken entries, what a run that was
  // killed left in an entry.
  std::vector<UndoStoreProblem> Problems() const;

  // Moves the files `names` (DOS names, found as DOS names are) of the directory
  // `dosDirectory` into the whole entry `entryName` beside its version: renamed on one file
  // system; on another copied, flushed, and deleted only once the copy is whole. A name
  // that is no regular file is moved only by a rename, never followed. One outcome per name.
  std::vector<EntryMoveOutcome> MoveIntoEntry(const std::string& entryName,
                                              std::string_view dosDirectory,
                                              const std::vector<std::string>& names);
  // DOS names of the files `entry` keeps beside its version, in name order.
  std::vector<std::string> KeptFiles(const UndoEntry& entry) const;
  // Puts files that `entryName` keeps back into `dosDirectory` under their names, each only
  // where no file of that name (in any case) is there; only regular files go back. One
  // outcome per name.
  std::vector<EntryMoveOutcome> MoveOutOfEntry(const std::string& entryName,
                                               std::string_view dosDirectory,
                                               const std::vector<std::string>& names);

 private:
  friend class PendingVersion;
  // What a run that ended in the middle of an operation left in the whole entry `name`: a
  // further file that still has a second name, a manifest half written anew.
  void LeftInEntry(const std::string& name, const std::string& dos,
                   std::vector<UndoStoreProblem>& problems) const;
  int fd_ = -1;
  std::string dosName_;
};

// The version one replace keeps, handed to the replace (ReplacingWriter::KeepVersion,
// ReplaceFromWorkingCopy): the replace calls Keep once the new file is on disk, right
// before its last look, and Settle after the rename. The entry goes again when the rename
// did not happen.
class PendingVersion {
 public:
  // `manifest` is the operation's text, kept beside the version.
  PendingVersion(UndoStore& store, std::string database, std::string manifest);
  ~PendingVersion();
  PendingVersion(const PendingVersion&) = delete;
  PendingVersion& operator=(const PendingVersion&) = delete;

  // Keeps the file `name` in the open directory `directory` as the entry's version.
  void Keep(int directory, const std::string& name);
  void Settle(bool renamed);
  // The file's stamp as the last look is to compare it: the tool's own link changes only
  // the change time. `now` taken after Keep: when it is the stamp taken right after the
  // link, the stamp right before the link; otherwise `now` itself.
  std::optional<FileStamp> WithoutOwnLink(const std::optional<FileStamp>& now) const;

  // A further file of the same operation, replaced after this one's file: kept in this
  // entry as `nameInEntry` (neither "version" nor "manifest") by its own replace, and given
  // up alone when that replace does not rename. None while this entry is not kept.
  std::unique_ptr<PendingVersion> Beside(std::string nameInEntry) const;
  // The operation's text made anew once all its files are kept (written beside the old one
  // in the entry and renamed over it). False when it could not be; the old text stays.
  [[nodiscard]] bool Amend(const std::string& manifest);
  // Drops the kept entry with all its files: the operation changed nothing after all.
  void Forget();

  bool kept() const { return settled_ && Holds(); }
  // The entry's name in the store once it is whole, for files to be moved into it.
  const std::string& entryName() const { return entry_; }
  bool copied() const { return copied_; }
  // Why no version was kept, or that it is a copy; empty otherwise.
  const std::string& notice() const { return notice_; }

 private:
  void Abandon(std::string_view why);
  void KeepBeside(int directory, const std::string& name);
  bool Holds() const { return inEntry_.empty() ? !entry_.empty() : linked_; }
  UndoStore& store_;
  std::string database_;
  std::string manifest_;
  std::string entry_;       // the entry's final name once it is whole
  std::string making_;      // its name while it is made
  std::string inEntry_;     // a further file's name in the entry; empty for the version
  bool linked_ = false;     // the further file is in the entry
  std::string storeLines_;  // the store's own lines of the manifest, for Amend
  int keptDirectory_ = -1;  // where the kept file is, during Keep
  std::string keptName_;
  std::optional<FileStamp> beforeLink_;
  std::optional<FileStamp> afterLink_;
  bool copied_ = false;
  bool settled_ = false;
  std::string notice_;
};

// Notices of the versions.
inline constexpr std::string_view kVersionCopied = "Version als Kopie behalten";
inline constexpr std::string_view kVersionNotKept = "keine Version behalten";

}  // namespace dk
