#include "db/database.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <map>

#include "db/record_edit.h"
#include "db/record_layout.h"
#include "db/record_merge.h"
#include "platform/dos_file.h"
#include "platform/working_files.h"

namespace dk {

bool Database::ReadRecord(std::int64_t n) {
  bool whole = file.Read(n, record);
  if (links.is_open()) links.Read(n, link);
  return whole;
}

bool Database::WriteRecord(std::int64_t n) {
  if (n < 1 || n > recordCount) return false;
  if (!writes.Wrote(n)) {
    std::string old;
    if (!file.Read(n, old)) return false;
    const WrittenRecord was = WrittenRecordOf(old, RecordKey(kind, old));
    // The note has it first: a copy left behind never holds a write its note does not name.
    if (note.is_open() && !note.Add(n, was)) return false;
    writes.Note(n, was);
  }
  return file.Write(n, record);
}

void Database::Close() {
  file.Close();
  links.Close();
  note.Close();
}

namespace {

// After a mass erase nearly every record is written: the count reads them in runs of
// neighbours, one read per run rather than one per record.
constexpr std::int64_t kCountRunBytes = 256 * 1024;

// Whether record n holds now what it held before it was written. A key that differs tells
// at once (equal bytes have equal keys); only a record with its key as before is hashed
// whole, which spares the hash of every record of a mass erase.
bool HoldsWhatItHeld(const Database& db, const WrittenRecord& written, std::string_view now) {
  if (HashBytes(RecordKey(db.kind, now)) != written.oldKeyHash) return false;
  return HashBytes(now) == written.oldHash;
}

void CountWrittenRecord(const Database& db, std::int64_t n, const WrittenRecord& written,
                        std::string_view now, std::int64_t boardLineCount, std::string& scratch,
                        WrittenChanges& changes) {
  if (HoldsWhatItHeld(db, written, now)) return;
  // Erasing an erased record changes nothing; entry rows cannot be erased.
  scratch.assign(now);
  EraseRecord(db.kind, n, boardLineCount, scratch);
  const bool entryRow =
      (db.kind == DatabaseKind::kUserMail || db.kind == DatabaseKind::kInfoMail) &&
      n <= boardLineCount;
  if (scratch == now && !entryRow) {
    changes.erased += 1;
  } else {
    changes.changed += 1;
  }
}

}  // namespace

WrittenChanges CountWrittenChanges(const Database& db, std::int64_t boardLineCount) {
  WrittenChanges changes;
  const std::map<std::int64_t, WrittenRecord>& written = db.writes.records();
  const std::int64_t length = std::max(1, db.file.recordLength());
  const std::int64_t runLength = std::max<std::int64_t>(1, kCountRunBytes / length);
  std::string run;
  std::string now;
  std::string scratch;
  for (auto it = written.begin(); it != written.end();) {
    // The run ends at the last written record within its reach, so that writes far apart
    // cost one record's read each, as before.
    const std::int64_t first = it->first;
    const auto end = written.lower_bound(first + runLength);
    const std::int64_t last = std::prev(end)->first;
    const bool whole = db.file.ReadRun(first, last - first + 1, run);
    for (; it != end; ++it) {
      const std::int64_t n = it->first;
      std::string_view record = std::string_view(run).substr(
          static_cast<std::size_t>((n - first) * length), static_cast<std::size_t>(length));
      // A run that reached past the end of the file: a record not wholly in it is not counted.
      if (!whole) {
        if (!db.file.Read(n, now)) continue;
        record = now;
      }
      CountWrittenRecord(db, n, it->second, record, boardLineCount, scratch, changes);
    }
  }
  return changes;
}

void RegisterWorkingCopy(std::string_view copy) {
  RegisterWorkingFile(copy);
  RegisterWorkingFile(WorkingNoteName(copy));
}

void UnregisterWorkingCopy(std::string_view copy) {
  UnregisterWorkingFile(copy);
  UnregisterWorkingFile(WorkingNoteName(copy));
}

void DeleteWorkingCopy(std::string_view copy) {
  (void)DeleteFile(copy);
  (void)DeleteFile(WorkingNoteName(copy));
  UnregisterWorkingCopy(copy);
}

bool StartWorkingNote(Database& db, std::string* err) {
  const std::optional<FileStamp> copy = StampOf(db.fileName);
  const std::string name = WorkingNoteName(db.fileName);
  RegisterWorkingFile(name);
  return copy && db.note.Start(name, NoteHead{*copy, db.copiedFrom, db.copiedLength}, err);
}

bool LeftCopyHasItsNote(const ToolConfig& config, DatabaseKind kind) {
  const std::string copy = WorkingCopyName(config, kind);
  const std::optional<FileStamp> stamp = StampOf(copy);
  return stamp && ReadWorkingNote(WorkingNoteName(copy), *stamp).has_value();
}

bool LeftCopyHoldsChanges(const ToolConfig& config, DatabaseKind kind) {
  const std::string copy = WorkingCopyName(config, kind);
  const std::optional<FileStamp> stamp = StampOf(copy);
  if (!stamp) return true;
  const std::optional<LeftNote> note = ReadWorkingNote(WorkingNoteName(copy), *stamp);
  // Every write into the copy is noted before it is made; a copy longer than was copied
  // holds something no entry explains.
  return !note || !note->writes.empty() || stamp->size != note->head.copiedLength;
}

std::string WorkingCopyName(const ToolConfig& config, DatabaseKind kind) {
  return config.mailboxPath + "2" + SystemFileName(kind);
}

std::string BoardWorkListName(const ToolConfig& config) {
  return config.mailboxPath + "temp\\dpkr2.tmp";
}

std::string TriggerLinkListName(const ToolConfig& config) {
  return config.mailboxPath + "temp\\dpkr4.tmp";
}

namespace {
constexpr std::string_view kEraseWorkList = "dkerase";
}  // namespace

std::string EraseWorkListName(const ToolConfig& config, std::string_view boardDirectory) {
  char hex[16];
  const auto end = std::to_chars(hex, hex + sizeof hex, HashBytes(boardDirectory), 16).ptr;
  return config.mailboxPath + "temp\\" + std::string(kEraseWorkList) + std::string(hex, end) +
         ".tmp";
}

bool IsEraseWorkListName(std::string_view name) {
  if (!name.starts_with(kEraseWorkList) || !name.ends_with(".tmp")) return false;
  const std::string_view hex =
      name.substr(kEraseWorkList.size(), name.size() - 4 - kEraseWorkList.size());
  return !hex.empty() && hex.size() <= 16 &&
         hex.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

namespace {

constexpr std::string_view kNotFound = "Datei nicht gefunden.";
constexpr std::string_view kCopyFailed = "Arbeitskopie konnte nicht angelegt werden.";
constexpr std::string_view kWorkListMissing = "Arbeitsliste konnte nicht angelegt werden.";

// The message for the sysop, with the reason on the line below where a file was refused.
bool Fail(std::string* err, std::string_view message, const std::string& refusal) {
  if (err) *err = std::string(message) + (refusal.empty() ? "" : "\n" + refusal);
  return false;
}

int EditableFieldCount(DatabaseKind kind, bool insideTriggerFile) {
  switch (kind) {
    case DatabaseKind::kUsers:
      return 14;
    case DatabaseKind::kBids:
      return 2;
    case DatabaseKind::kTriggers:
      return insideTriggerFile ? 1 : 5;
    default:
      return 5;
  }
}

// A copy made while the mailbox wrote its file may hold a mix of old and new records, so it
// is made again. When the mailbox keeps writing, the stamp from before the last copy stays:
// the save then sees the file changed and takes every record the sysop did not write from
// the file as it is by then.
constexpr int kCopyAttempts = 3;

bool CopyAsItStands(const std::string& file, const std::string& copy,
                    std::optional<FileStamp>& copiedFrom, std::string* refusal) {
  for (int attempt = 1;; ++attempt) {
    copiedFrom = SettledStampOf(file);
    if (!CopyToWorkingFile(file, copy, refusal)) return false;
    if (attempt == kCopyAttempts || StampOf(file) == copiedFrom) return true;
  }
}

// A copy left behind goes on as the opening that made it would have: its note names the
// records the sysop wrote, with what each held, and the mailbox's file as it was copied.
// Every other record the copy holds otherwise than the mailbox's file is the mailbox's.
bool ResumeLeftCopy(Database& db, std::string* refusal) {
  const std::optional<FileStamp> copy = StampOf(db.fileName);
  const std::string name = WorkingNoteName(db.fileName);
  std::optional<LeftNote> note = copy ? ReadWorkingNote(name, *copy) : std::nullopt;
  if (!note) return false;
  db.writes = std::move(note->writes);
  // With no stamp known the save merges in any case (a stamp no file has).
  db.copiedFrom = note->head.base.value_or(FileStamp{});
  db.copiedLength = note->head.copiedLength;
  return db.note.Resume(name, refusal);
}

}  // namespace

bool MakeWorkingCopy(const ToolConfig& config, DatabaseKind kind,
                     std::optional<FileStamp>& copiedFrom, std::string* err) {
  std::string refusal;
  const std::string file = config.mailboxPath + SystemFileName(kind);
  if (!FileExists(file, &refusal)) return Fail(err, kNotFound, refusal);
  // Copied by the tool itself, under a temporary name and renamed, so an older copy is
  // replaced in one step and a failed copy never leaves half a file to be browsed.
  const std::string copy = WorkingCopyName(config, kind);
  RegisterWorkingCopy(copy);
  if (!CopyAsItStands(file, copy, copiedFrom, &refusal)) {
    UnregisterWorkingCopy(copy);
    return Fail(err, kCopyFailed, refusal);
  }
  return true;
}

bool OpenDatabase(const ToolConfig& config, const BoardLevel& board, DatabaseKind kind,
                  Database& db, std::string* err, bool leftCopy) {
  db.Close();
  db.kind = kind;
  db.record.clear();
  db.link.clear();
  db.copiedFrom.reset();
  db.copiedLength = 0;
  db.listBase.reset();
  db.listTail.clear();
  db.writes.Clear();

  std::string refusal;
  const int length = RecordLength(db.kind);
  if (IsSystemFile(db.kind)) {
    // A copy a failed save left is taken as it stands.
    if (!leftCopy && !MakeWorkingCopy(config, db.kind, db.copiedFrom, err)) return false;
    db.fileName = WorkingCopyName(config, db.kind);
    db.copiedLength = FileLength(db.fileName, &refusal).value_or(0);
    const bool opened = db.file.Open(db.fileName, length, true, &refusal) &&
                        (leftCopy ? ResumeLeftCopy(db, &refusal) : StartWorkingNote(db, &refusal));
    if (!opened) {
      db.Close();
      // A fresh copy without its note would be taken for unsaved changes; a left one stays.
      if (!leftCopy) DeleteWorkingCopy(db.fileName);
      return Fail(err, kCopyFailed, refusal);
    }
    db.firstShownRecord = 2;
  } else {
    // The board scan has just written the work list, or removed it when it could not: an
    // empty list in its place would be saved over the level's list (or purge it).
    db.fileName = BoardWorkListName(config);
    db.firstShownRecord = 1;
    db.listBase = board.listStamp();
    db.listTail = board.listTail();
    refusal = board.workListNotice();
    if (!db.file.Open(db.fileName, length, true, &refusal))
      return Fail(err, kWorkListMissing, refusal);
  }
  const bool triggerFile = db.kind == DatabaseKind::kTriggers && board.depth() == 1;
  if (triggerFile &&
      !db.links.Open(TriggerLinkListName(config), link_record::kLength, true, &refusal)) {
    db.Close();
    return Fail(err, kWorkListMissing, refusal);
  }
  if (IsBoardTree(db.kind)) RegisterWorkingFile(db.fileName);
  if (triggerFile) RegisterWorkingFile(TriggerLinkListName(config));
  // Whole records only: the bytes of a partial last record are neither shown nor touched.
  db.recordCount = db.file.Count();
  db.editableFieldCount = EditableFieldCount(db.kind, triggerFile);
  return true;
}

}  // namespace dk
