// The working file the browser shows, opened as fixed-length records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/run_records.h"
#include "db/record_layout.h"
#include "db/record_view.h"
#include "db/record_writes.h"
#include "db/working_note.h"
#include "platform/dos_file.h"
#include "platform/file_stamp.h"

namespace dk {

struct Database {
  DatabaseKind kind{};   // set by each opening
  std::string fileName;  // DOS name of the working file (working copy or board work list)
  RecordFile file;
  RecordFile links;  // the trigger link list, inside a trigger file only
  std::int64_t recordCount = 0;
  std::int64_t firstShownRecord = 1;
  int editableFieldCount = 0;

  // The record last read, and its link record inside a trigger file.
  std::string record;
  std::string link;

  // The system files: the mailbox's file as it was when the working copy was made of it. None
  // when that is not known; a save then puts the copy in its place as it stands.
  std::optional<FileStamp> copiedFrom;
  // How much of it the working copy holds: more than the stamp's size when the mailbox
  // appended while it was copied.
  std::uint64_t copiedLength = 0;
  // User and info mail: the board's LIST.QDV as the work list's mail rows stand for it, as the
  // scan read it and then as each save wrote it, and the bytes after its last whole line.
  // A stamp no file has when the rows do not stand for the list: a save then merges.
  std::optional<FileStamp> listBase;
  std::string listTail;
  // The records written in this opening and what each held before, and their note on
  // disk beside the working copy (the system files).
  RecordWrites writes;
  WorkingNote note;

  bool insideTriggerFile() const { return links.is_open(); }
  // Reads record n (and link record n inside a trigger file) into `record` / `link`.
  bool ReadRecord(std::int64_t n);
  // Writes `record` as record n, noting the record in `writes` (and first in the note)
  // with what it held. Never grows the file: n must lie inside it.
  [[nodiscard]] bool WriteRecord(std::int64_t n);
  void Close();
};

// What the records the sysop wrote since the last save hold now in the working file: those
// erased (as the Delete key erases them) and those changed otherwise. A record written back
// as it was counts as neither.
struct WrittenChanges {
  std::int64_t changed = 0;
  std::int64_t erased = 0;
};
// `boardLineCount` tells entry rows from mail rows in the board lists.
WrittenChanges CountWrittenChanges(const Database& db, std::int64_t boardLineCount);

// The working copy of a system file: "2" + the file's name, beside it.
std::string WorkingCopyName(const ToolConfig& config, DatabaseKind kind);
// The working copy and its note: the tool's own, deleted on every way out, or (not
// registered) kept for the sysop with changes a save could not write.
void RegisterWorkingCopy(std::string_view copy);
void UnregisterWorkingCopy(std::string_view copy);
// Deletes both and forgets them.
void DeleteWorkingCopy(std::string_view copy);

// Starts the note of the working copy db.fileName, as it was just made of the mailbox's
// file (db.copiedFrom, db.copiedLength), and registers it. False when it cannot be made
// (with the notice in `err` where a file was refused, see dos_file.h).
[[nodiscard]] bool StartWorkingNote(Database& db, std::string* err = nullptr);

// Whether the working copy of `kind` that is there has its note, so that it can be merged.
bool LeftCopyHasItsNote(const ToolConfig& config, DatabaseKind kind);
// Whether the working copy of `kind` that is there may hold the sysop's changes: false only
// when its note says no record of it was written, and it is as long as it was copied.
bool LeftCopyHoldsChanges(const ToolConfig& config, DatabaseKind kind);

// The board work list "temp\dpkr2.tmp" and trigger link list "temp\dpkr4.tmp".
std::string BoardWorkListName(const ToolConfig& config);
std::string TriggerLinkListName(const ToolConfig& config);
// The work list `depotkeeper erase` saves the board `boardDirectory` from:
// "temp\dkerase<hash of the name>.tmp", one per board, so that erases of two boards at once
// never share one. Whether a bare file name is such a work list.
std::string EraseWorkListName(const ToolConfig& config, std::string_view boardDirectory);
bool IsEraseWorkListName(std::string_view name);

// Copies mailbox path + file to its working copy, byte for byte, replacing an older copy,
// and gives the file's stamp as it was copied. False when the file cannot be opened ("Datei
// nicht gefunden.") or the copy cannot be made; `err` then holds the message for the sysop,
// with the reason on a line of its own below it where a file was refused.
[[nodiscard]] bool MakeWorkingCopy(const ToolConfig& config, DatabaseKind kind,
                                   std::optional<FileStamp>& copiedFrom, std::string* err);

// Opens the database `kind`: makes and opens the working copy (a system file) or opens
// the board work list (a board tree; inside a trigger file also the link list), and sets
// the record count (whole records only), the first shown record and the editable fields.
// Reads nothing into memory. False when the database cannot be opened,
// with the message in `err` as MakeWorkingCopy gives it; the caller then goes to the main
// screen. `board` is the level the board scan has just written the work list of.
// With `leftCopy` a user, address or BID database opens the working copy a failed save
// (or a run that ended hard) left, as it is, instead of a fresh copy, and goes on from its
// note; a copy whose note is missing or does not fit is not opened.
bool OpenDatabase(const ToolConfig& config, const BoardLevel& board, DatabaseKind kind,
                  Database& db, std::string* err, bool leftCopy = false);

}  // namespace dk
