#include "db/database.h"

#include "app/main_screen.h"
#include "db/record_layout.h"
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
  return file.Write(n, record);
}

void Database::Close() {
  file.Close();
  links.Close();
}

std::string WorkingCopyName(const ToolConfig& config, int kind) {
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
// main screen's footer as well.
void TellSysop(App& app, std::string_view message) {
  app.console.WriteAt(3, 1, kLightCyan, kBlue, message);
  app.footerNotice = message;
}

int EditableFieldCount(int kind, bool insideTriggerFile) {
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

}  // namespace

bool MakeWorkingCopy(App& app, int kind) {
  const std::string file = app.config.mailboxPath + SystemFileName(kind);
  if (!FileExists(file)) {
    TellSysop(app, kNotFound);
    return false;
  }
  // Copied by the tool itself, under a temporary name and renamed, so an older copy is
  // replaced in one step and a failed copy never leaves half a file to be browsed.
  const std::string copy = WorkingCopyName(app.config, kind);
  RegisterWorkingFile(copy);
  if (!CopyFile(file, copy, false)) {
    UnregisterWorkingFile(copy);
    TellSysop(app, kCopyFailed);
    return false;
  }
  return true;
}

bool OpenDatabase(App& app, Database& db) {
  db.Close();
  db.kind = app.mainMenuChoice;
  db.record.clear();
  db.link.clear();
  DrawScreenFrame(app.console);
  app.console.WriteAt(3, 1, kLightCyan, kBlue, "Datei wird geladen...");

  const int length = RecordLength(db.kind);
  if (db.kind >= kUsers && db.kind <= kBids) {
    if (!MakeWorkingCopy(app, db.kind)) return false;
    db.fileName = WorkingCopyName(app.config, db.kind);
    if (!db.file.Open(db.fileName, length)) {
      TellSysop(app, kCopyFailed);
      return false;
    }
    db.firstShownRecord = 2;
  } else {
    // The board scan has just written the work list, or removed it when it could not: an
    // empty list in its place would be saved over the level's list (or purge it).
    db.fileName = BoardWorkListName(app.config);
    db.firstShownRecord = 1;
    if (!db.file.Open(db.fileName, length)) {
      TellSysop(app, kWorkListMissing);
      return false;
    }
  }
  const bool triggerFile = db.kind == kTriggers && app.board.depth == 1;
  if (triggerFile && !db.links.Open(TriggerLinkListName(app.config), link_record::kLength)) {
    db.Close();
    TellSysop(app, kWorkListMissing);
    return false;
  }
  if (db.kind >= kUserMail) RegisterWorkingFile(db.fileName);
  if (triggerFile) RegisterWorkingFile(TriggerLinkListName(app.config));
  // Whole records only: the bytes of a partial last record are neither shown nor touched.
  db.recordCount = db.file.Count();
  db.editableFieldCount = EditableFieldCount(db.kind, triggerFile);
  return true;
}

}  // namespace dk
