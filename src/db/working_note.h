// The note beside the working copy of a user, address or BID file: which records the sysop
// wrote in the copy and what each held before his first write, kept on disk as he writes,
// so that a copy left by a crash or a failed save is merged as the running tool would have
// merged it. A working file like the copy: mode 0600, made new, never through a link.
//
// Records of 64 bytes, each a text line: four of head (the note's kind, the copy's
// identity, the mailbox file's stamp when the copy was made, and how much the copy holds
// of it), then one entry per record the sysop wrote, each put on disk before the record
// it describes. A partial entry at the end belongs to a write that never happened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/record_writes.h"
#include "platform/dos_file.h"
#include "platform/file_stamp.h"

namespace dk {

// "MB\2users.qdv" -> "MB\2users.dkn".
std::string WorkingNoteName(std::string_view workingCopy);

// What a note says about its copy.
struct NoteHead {
  FileStamp copy;                 // the copy's device and inode; the rest unused
  std::optional<FileStamp> base;  // the mailbox's file as copied, when known
  std::uint64_t copiedLength = 0;
};

class WorkingNote {
 public:
  // A new note for the copy, with no entry; an older note of the name goes first.
  [[nodiscard]] bool Start(std::string_view noteName, const NoteHead& head,
                           std::string* err = nullptr);
  // Goes on writing entries into a note left beside its copy.
  [[nodiscard]] bool Resume(std::string_view noteName, std::string* err = nullptr);
  // Puts the mailbox file's stamp into the head of a note started without one.
  [[nodiscard]] bool SetBase(const FileStamp& base);
  // Writes the entry of record n; not flushed to disk, but in the file before the
  // record itself is written.
  [[nodiscard]] bool Add(std::int64_t n, const WrittenRecord& old);
  void Close() { file_.Close(); }
  bool is_open() const { return file_.is_open(); }

 private:
  RecordFile file_;
  std::int64_t next_ = 0;  // the record number of the next entry
};

// The head and entries of the note of a left copy. None when the note is missing, is no
// regular file of its own, or does not fit the copy (another copy's, or damaged).
struct LeftNote {
  NoteHead head;
  RecordWrites writes;
};
std::optional<LeftNote> ReadWorkingNote(std::string_view noteName, const FileStamp& copy);

}  // namespace dk
