#include "check/init_file_check.h"

#include "platform/dos_file.h"

namespace dk {

namespace {

void CheckBoardRoot(const std::string& path, std::string_view key, CheckReport& report) {
  if (!IsDirectory(path)) report.Add(path, std::string(key) + " gibt es nicht");
}

// A key the file does not give, or gives empty, leaves the mailbox directory itself as the
// tree's root (see ReadMailboxInit): no tree of boards.
std::string MissingTrees(const ToolConfig& config, const MailboxInit& init) {
  const bool user = init.userPath != config.mailboxPath;
  const bool info = init.infoPath != config.mailboxPath;
  if (!user && !info) return "Initdatei nennt weder USERPATH noch INFOPATH";
  if (!user) return "Initdatei nennt keinen USERPATH";
  if (!info) return "Initdatei nennt keinen INFOPATH";
  return "";
}

}  // namespace

bool CheckInitFile(const ToolConfig& config, const MailboxInit& init, CheckReport& report) {
  const std::string file = config.mailboxPath + "init.qdv";
  if (init.systemFilesMissing) {
    report.Add(file, NameTaken(file) ? "Initdatei nicht lesbar" : "Initdatei fehlt");
    return false;
  }
  report.FileRead();
  if (FileLength(file) == 0) {
    report.Add(file, "Initdatei ist leer");
    return false;
  }
  if (const std::string missing = MissingTrees(config, init); !missing.empty()) {
    report.Add(file, missing);
    return false;
  }
  CheckBoardRoot(init.userPath, "USERPATH", report);
  CheckBoardRoot(init.infoPath, "INFOPATH", report);
  return true;
}

}  // namespace dk
