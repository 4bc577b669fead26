// File operations on DOS names (see dos_path.h), on the real file system.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dk {

class PendingVersion;

// What a file is to the tool, which decides how it is replaced.
enum class FileRole {
  // The mailbox's or the sysop's file: replaced at the target of a symbolic link that
  // belongs to root or to the tool's effective user (a link of anyone else's is refused),
  // with its owner, group, permission bits and extended attributes, put on disk with its
  // directory. A file of several hard links is not replaced.
  kMailbox,
  // The tool's own working file: made new with mode 0600, never through a symbolic link,
  // and not flushed to disk.
  kWorking,
  // A mailbox file whose name the tool took from the contents of another file (a mail file
  // named by a list row or a trigger line, an imported mail's generated name): read and
  // replaced as a kMailbox file, but never through a symbolic link in its place, whoever
  // owns the link, nor read when it has several hard links. Whoever may write the list
  // could otherwise point a row anywhere.
  kNamedByContent,
};

// On POSIX every directory on the way to a file is found through symbolic links of root's
// or of the tool's effective user only: a link of another user's anywhere in a name is
// refused ("symbolischer Link von <user>").
//
// An operation given `err` puts there why it refused a file, as a notice for the sysop
// ("users.qdv bleibt unberührt: Eigentümer mailbox nicht übertragbar"), and leaves it as it
// was otherwise: a caller may hand one `err` to several operations and read the reason of
// the last refusal among them. Refused are names that are no regular file (a directory, a
// FIFO, a device: never read, appended to or replaced), symbolic links in the place of a
// working file, links to nothing, files of several hard links, and replaces that could not
// keep the file's owner, group or extended attributes. A failure for another reason, such
// as a full disk, gives no notice.

// A file that can be opened for reading. A name that is there but no regular file gives
// the notice.
bool FileExists(std::string_view dosName, std::string* err = nullptr);
bool IsDirectory(std::string_view dosName, std::string* err = nullptr);
// The name itself is a symbolic link (whether or not it leads to a file).
bool IsSymbolicLink(std::string_view dosName);
// Something of any kind has the name: a file, a directory, a FIFO, a link to nothing.
bool NameTaken(std::string_view dosName);
std::optional<std::uint64_t> FileLength(std::string_view dosName, std::string* err = nullptr);
// `role` kNamedByContent for a file whose name came from contents (see FileRole).
bool ReadWholeFile(std::string_view dosName, std::string& bytes, FileRole role = FileRole::kMailbox,
                   std::string* err = nullptr);
// The first `limit` bytes of a file (all of it when shorter) and the whole file's length.
bool ReadFileStart(std::string_view dosName, std::size_t limit, std::string& bytes,
                   std::uint64_t& length, FileRole role = FileRole::kMailbox,
                   std::string* err = nullptr);
[[nodiscard]] bool DeleteFile(std::string_view dosName, std::string* err = nullptr);
// Deletes the file as DeleteFile does, after keeping it as `version` (see
// ReplacingWriter::KeepVersion), and only when `stillWanted`, asked right after the version
// is kept, says yes; the version goes again when the file stays.
[[nodiscard]] bool DeleteFileKeepingVersion(std::string_view dosName, PendingVersion& version,
                                            const std::function<bool()>& stillWanted,
                                            std::string* err = nullptr);
// Deletes files of one directory by name, finding the directory only once (a purge deletes
// thousands). Names are matched as DeleteFile matches them. Gives how many were deleted.
std::size_t DeleteFilesIn(std::string_view dosDirectory, const std::vector<std::string>& names,
                          std::string* err = nullptr);
// Renames over an existing target in one step.
[[nodiscard]] bool RenameFile(std::string_view from, std::string_view to,
                              std::string* err = nullptr);
[[nodiscard]] bool CreateDirectory(std::string_view dosName, std::string* err = nullptr);
// Where the name of a file to append to came from.
enum class AppendName {
  kGiven,        // the sysop's or the mailbox's own: followed at a symbolic link
  kFromContent,  // from a file's contents or made from one: a symbolic link is refused
};
// Appends to the file in one write at its end, creating it when missing; a new file takes
// the group and permission bits of `model` where that is a file, else of its directory (see
// ReplacingWriter::Open). When the bytes cannot all be written the part that was is taken
// back, unless someone wrote after it (see AppendingFile): then it stays, and `partLeft`
// says so.
[[nodiscard]] bool AppendToFile(std::string_view dosName, std::string_view bytes,
                                std::string_view model = {}, AppendName name = AppendName::kGiven,
                                bool* partLeft = nullptr, std::string* err = nullptr);
// Bare names of the files and directories in a directory, in the file system's order.
bool ListDirectory(std::string_view dosName, std::vector<std::string>& names,
                   std::string* err = nullptr);

// While one lives, files below the directory are found from it, its way looked up once: a
// scan reading a file in each of thousands of boards does not walk the whole way for each.
class DirectoryRun {
 public:
  explicit DirectoryRun(std::string_view dosDirectory);
  ~DirectoryRun();
  DirectoryRun(const DirectoryRun&) = delete;
  DirectoryRun& operator=(const DirectoryRun&) = delete;

 private:
  struct Kept;
  std::unique_ptr<Kept> kept_;
};

// Writes a whole file under a temporary name in the target's directory, flushes it to disk
// and renames it over the target, so the target is at every moment either the old file or
// the new one. The temporary name cannot be guessed ahead and is created new, with no more
// permission than the file it replaces. Nothing is left behind when it fails.
class ReplacingWriter {
 public:
  ReplacingWriter() = default;
  ~ReplacingWriter();
  ReplacingWriter(const ReplacingWriter&) = delete;
  ReplacingWriter& operator=(const ReplacingWriter&) = delete;

  // False (with the notice in `err`, and on Windows that of the Commit that cannot keep the
  // file's access rights) when the file must not be replaced, see FileRole. A file
  // that does not exist yet belongs to the tool's user and takes the group and permission
  // bits of `model` where that is a file (a mail file those of its board's list), else,
  // with a model named, of its directory (its bits without execute and without write for
  // others); without a model the usual creation mask.
  bool Open(std::string_view dosName, FileRole role = FileRole::kMailbox,
            std::string_view model = {}, std::string* err = nullptr);
  // For a new file whose neighbour's group the tool may not give (it keeps the tool's
  // group, without the group's bits): "Gruppe mail nicht übertragbar". Empty otherwise.
  const std::string& newFileNotice() const { return newFileNotice_; }
  [[nodiscard]] bool Write(std::string_view bytes);
  // The file this replaces is kept as `version` (undo_store.h): Commit keeps it once the
  // new file is on disk, right before the last look, and settles it after the rename.
  void KeepVersion(PendingVersion* version) { version_ = version; }
  // Writes out the rest and renames over the target; a mailbox file is put on disk before
  // the rename and its directory after it. False (and the target untouched) when any write
  // failed, or when `stillWanted` (asked right before the rename) says no.
  [[nodiscard]] bool Commit(const std::function<bool()>& stillWanted = {});
  // Drops the temporary file; the target stays as it was.
  void Abandon();
  bool ok() const { return fd_ >= 0 && ok_; }

 private:
  friend bool CopyToWorkingFile(std::string_view, std::string_view, std::string*);
  friend bool ReplaceFromWorkingCopy(std::string_view, std::string_view,
                                     const std::function<bool()>&, std::string*, PendingVersion*);
  bool Flush();
  // Writes bytes straight to the temporary file (Write and Flush buffer in front of it).
  bool WriteOut(std::string_view bytes);
  bool CopyFrom(int fd);
  int fd_ = -1;
  bool ok_ = false;
  bool targetExists_ = false;
  PendingVersion* version_ = nullptr;
  FileRole role_ = FileRole::kMailbox;
  // Where the refusal of this replace goes: on Windows the file's rights are kept only at
  // the rename, which may refuse as well.
  std::string* err_ = nullptr;
  // On POSIX the directory the target was found in, held open: every step of the replace
  // works there, and target_ and temp_ are names inside it.
  int directory_ = -1;
  std::string target_;
  std::string temp_;
  std::string buffer_;
  std::string newFileNotice_;
};

// Copies a file byte for byte to the working file `to` (written under a temporary name and
// renamed, so `to` is never half-written; see FileRole::kWorking).
[[nodiscard]] bool CopyToWorkingFile(std::string_view from, std::string_view to,
                                     std::string* err = nullptr);

// Puts a working file the tool has written (the working copy of a database, sort.tmp) on
// disk and in the place of `target`, as ReplacingWriter replaces it: with the target's
// owner, group, permission bits and extended attributes, at the target of a symbolic link.
// Renamed where it lies in the target's directory, copied beside the target otherwise; the
// working file is gone afterwards. False (the working file kept, with the notice in `err`
// where the replace was refused) when it failed, or when `stillWanted` (asked right before
// the rename) says no. The replaced file is kept as `version` where one is given (see
// ReplacingWriter::KeepVersion).
[[nodiscard]] bool ReplaceFromWorkingCopy(std::string_view workingCopy, std::string_view target,
                                          const std::function<bool()>& stillWanted = {},
                                          std::string* err = nullptr,
                                          PendingVersion* version = nullptr);

// Writes a whole file through ReplacingWriter.
[[nodiscard]] bool ReplaceFile(std::string_view dosName, std::string_view bytes,
                               FileRole role = FileRole::kMailbox, std::string* err = nullptr);

// A file of fixed-length records, read and written by number (from 1).
class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // A name that is no regular file is refused; one opened `writable` (a working file) may
  // not be a symbolic link either.
  bool Open(std::string_view dosName, int recordLength, bool writable = true,
            std::string* err = nullptr);
  void Close();
  bool is_open() const { return fd_ >= 0; }
  int recordLength() const { return length_; }
  // Whole records in the file (trailing bytes of a partial record do not count).
  std::int64_t Count() const;
  // Reads record n into `record` (recordLength bytes). A record that lies past the end, or
  // only partly inside the file, reads as far as the file goes with NULs after it, and the
  // result is false. Reading never changes the file.
  bool Read(std::int64_t n, std::string& record) const;
  // Reads `count` records from record n on into `records` in one go, for loops that look at
  // every record; the same rules as Read for records past the end.
  bool ReadRun(std::int64_t n, std::int64_t count, std::string& records) const;
  [[nodiscard]] bool Write(std::int64_t n, std::string_view record);
  [[nodiscard]] bool Sync();

 private:
  int fd_ = -1;
  int length_ = 0;
};

// A text file held in memory, read line by line with ReadTextLine.
struct TextInput {
  std::string data;
  std::size_t pos = 0;
  bool AtEnd() const { return pos >= data.size(); }
};
bool OpenTextFile(std::string_view dosName, TextInput& file, FileRole role = FileRole::kMailbox,
                  std::string* err = nullptr);

}  // namespace dk
