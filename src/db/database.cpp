#include "db/database.h"

#include <algorithm>

#include "db/record_layout.h"
#include "db/record_merge.h"
#include "platform/dos_file.h"
#include "platform/working_files.h"
#include "ui/footer_notice.h"
#include "ui/screen_frame.h"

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
    writes.Note(n, old, RecordKey(kind, old));
  }
  return file.Write(n, record);
}

void Database::Close() {
  file.Close();
  links.Close();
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

constexpr std::string_view kNotFound = "Datei nicht gefunden.";
constexpr std::string_view kCopyFailed = "Arbeitskopie konnte nicht angelegt werden.";
constexpr std::string_view kWorkListMissing = "Arbeitsliste konnte nicht angelegt werden.";

// The main screen follows at once and would wipe the message away, so it goes into the
// main screen's footer as well, with the reason on the line below where a file was refused.
void TellSysop(Console& console, std::string& footerNotice, std::string_view message) {
  console.WriteAt(kStatusRow, 1, kLightCyan, kBlue, message);
  footerNotice = WithFileNotice(message);
}

int EditableFieldCount(DatabaseKind kind, bool insideTriggerFile) {
  switch (kind) {
    case kUsers:
      return 14;
    case kBids:
      return 2;
    case kTriggers:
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
                    std::optional<FileStamp>& copiedFrom) {
  for (int attempt = 1;; ++attempt) {
    copiedFrom = SettledStampOf(file);
    if (!CopyToWorkingFile(file, copy)) return false;
    if (attempt == kCopyAttempts || StampOf(file) == copiedFrom) return true;
  }
}

// A copy a failed save left carries no note of which records the sysop wrote in it. Every
// record it holds otherwise than the mailbox's file does now counts as his, with the
// mailbox's bytes as what it held before: the save then merges, so the records the mailbox
// appended meanwhile stay, and a record the mailbox changes from now on is asked about.
void NoteLeftCopyChanges(const std::string& file, Database& db) {
  const std::optional<FileStamp> stamp = SettledStampOf(file);
  RecordFile mailbox;
  if (!stamp || !mailbox.Open(file, db.file.recordLength(), false)) return;
  const std::int64_t both = std::min(mailbox.Count(), db.file.Count());
  constexpr std::int64_t kRun = 1024;
  std::string ours;
  std::string theirs;
  const auto length = static_cast<std::size_t>(db.file.recordLength());
  for (std::int64_t first = 2; first <= both; first += kRun) {
    const std::int64_t count = std::min(kRun, both - first + 1);
    db.file.ReadRun(first, count, ours);
    mailbox.ReadRun(first, count, theirs);
    for (std::int64_t i = 0; i < count; ++i) {
      const std::string_view mine = std::string_view(ours).substr(i * length, length);
      const std::string_view old = std::string_view(theirs).substr(i * length, length);
      if (mine != old) db.writes.Note(first + i, old, RecordKey(db.kind, old));
    }
  }
  // Of the same length, the file as it is now is what the copy stands beside; else the save
  // merges in any case (a stamp no file has), to keep the records the mailbox appended.
  db.copiedFrom = stamp->size == db.copiedLength ? *stamp : FileStamp{};
}

}  // namespace

bool MakeWorkingCopy(Console& console, const ToolConfig& config, std::string& footerNotice,
                     DatabaseKind kind, std::optional<FileStamp>& copiedFrom) {
  TakeFileNotice();  // an older one says nothing about this file
  const std::string file = config.mailboxPath + SystemFileName(kind);
  if (!FileExists(file)) {
    TellSysop(console, footerNotice, kNotFound);
    return false;
  }
  // Copied by the tool itself, under a temporary name and renamed, so an older copy is
  // replaced in one step and a failed copy never leaves half a file to be browsed.
  const std::string copy = WorkingCopyName(config, kind);
  RegisterWorkingFile(copy);
  if (!CopyAsItStands(file, copy, copiedFrom)) {
    UnregisterWorkingFile(copy);
    TellSysop(console, footerNotice, kCopyFailed);
    return false;
  }
  return true;
}

bool OpenDatabase(Console& console, const ToolConfig& config, const BoardLevel& board,
                  DatabaseKind kind, std::string& footerNotice, Database& db, bool leftCopy) {
  db.Close();
  db.kind = kind;
  db.record.clear();
  db.link.clear();
  db.copiedFrom.reset();
  db.copiedLength = 0;
  db.listBase.reset();
  db.listTail.clear();
  db.writes.Clear();
  DrawScreenFrame(console);
  console.WriteAt(kStatusRow, 1, kLightCyan, kBlue, "Datei wird geladen...");

  const int length = RecordLength(db.kind);
  if (db.kind >= kUsers && db.kind <= kBids) {
    // A copy a failed save left is taken as it stands.
    if (!leftCopy && !MakeWorkingCopy(console, config, footerNotice, db.kind, db.copiedFrom)) {
      return false;
    }
    db.fileName = WorkingCopyName(config, db.kind);
    db.copiedLength = FileLength(db.fileName).value_or(0);
    if (!db.file.Open(db.fileName, length)) {
      TellSysop(console, footerNotice, kCopyFailed);
      return false;
    }
    if (leftCopy) NoteLeftCopyChanges(config.mailboxPath + SystemFileName(db.kind), db);
    db.firstShownRecord = 2;
  } else {
    // The board scan has just written the work list, or removed it when it could not: an
    // empty list in its place would be saved over the level's list (or purge it).
    db.fileName = BoardWorkListName(config);
    db.firstShownRecord = 1;
    db.listBase = board.listStamp();
    db.listTail = board.listTail();
    if (!db.file.Open(db.fileName, length)) {
      TellSysop(console, footerNotice, kWorkListMissing);
      return false;
    }
  }
  const bool triggerFile = db.kind == kTriggers && board.depth() == 1;
  if (triggerFile && !db.links.Open(TriggerLinkListName(config), link_record::kLength)) {
    db.Close();
    TellSysop(console, footerNotice, kWorkListMissing);
    return false;
  }
  if (db.kind >= kUserMail) RegisterWorkingFile(db.fileName);
  if (triggerFile) RegisterWorkingFile(TriggerLinkListName(config));
  // Whole records only: the bytes of a partial last record are neither shown nor touched.
  db.recordCount = db.file.Count();
  db.editableFieldCount = EditableFieldCount(db.kind, triggerFile);
  return true;
}

}  // namespace dk
