#include "check/init_file_check.h"

#include "platform/dos_file.h"

namespace dk {

namespace {

void CheckBoardRoot(const std::string& path, std::string_view key, CheckReport& report) {
  if (!IsDirectory(path)) report.Add(path, std::string(key) + " gibt es nicht");
}

}  // namespace

void CheckInitFile(const ToolConfig& config, const MailboxInit& init, CheckReport& report) {
  if (init.systemFilesMissing) {
    report.Add(config.mailboxPath + "init.qdv", "Initdatei fehlt");
    return;
  }
  report.FileRead();
  CheckBoardRoot(init.userPath, "USERPATH", report);
  CheckBoardRoot(init.infoPath, "INFOPATH", report);
}

}  // namespace dk
