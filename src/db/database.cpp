#include "db/database.h"

#include "app/main_screen.h"
#include "db/record_layout.h"
#include "platform/dos_file.h"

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

bool MakeWorkingCopy(App& app, int kind) {
  const std::string file = app.config.mailboxPath + SystemFileName(kind);
  if (!FileExists(file) || !CopyFile(file, WorkingCopyName(app.config, kind), false)) {
    app.console.Write("Datei nicht gefunden.");
    return false;
  }
  return true;
}

}  // namespace dk

namespace dk {

bool OpenDatabase(App&, Database&) {
  return false;
}  // not built yet

}  // namespace dk
