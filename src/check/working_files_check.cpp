#include "check/working_files_check.h"

#include <optional>
#include <set>
#include <vector>

#include "check/file_kind.h"
#include "check/mailbox_check.h"
#include "db/database.h"
#include "db/record_layout.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_type.h"
#include "platform/lock_file.h"
#include "platform/temporary_names.h"

namespace dk {

namespace {

constexpr std::string_view kLeftBehind = "Arbeitsdatei liegengeblieben";

std::vector<std::string> WorkingFileNames(const ToolConfig& config) {
  std::vector<std::string> names;
  for (DatabaseKind kind : {DatabaseKind::kUsers, DatabaseKind::kBoxes, DatabaseKind::kBids}) {
    names.push_back(WorkingCopyName(config, kind));
    names.push_back(WorkingNoteName(WorkingCopyName(config, kind)));
  }
  for (std::string_view temp :
       {"temp\\dpkr1.tmp", "temp\\dpkr2.tmp", "temp\\dpkr3.tmp", "temp\\dpkr4.tmp"})
    names.push_back(config.mailboxPath + std::string(temp));
  names.push_back("sort.tmp");  // the sort builds its result in the current directory
  return names;
}

// The scratch file every import leaves behind on purpose: no leftover, but what is no file
// there would be opened by the next import.
std::string ImportScratchName(const ToolConfig& config) {
  return config.mailboxPath + "temp\\import.tmp";
}

void CheckTemporariesIn(const std::string& directory, CheckReport& report) {
  std::vector<std::string> names;
  if (!ListDirectory(directory, names)) {
    // One that is not there holds nothing left behind.
    if (IsDirectory(directory)) report.Add(directory, "Verzeichnis nicht lesbar");
    return;
  }
  std::string prefix = directory;
  if (prefix == ".") prefix.clear();
  if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += "\\";
  for (const std::string& name : names) {
    if (IsReplacementTemporary(name))
      report.Add(prefix + name, "Zwischendatei einer abgebrochenen Ersetzung liegengeblieben");
    if (IsEraseWorkListName(name)) report.Add(prefix + name, std::string(kLeftBehind));
    if (IsLockFileName(name)) CheckLockFile(prefix + name, report);
  }
}

}  // namespace

void CheckLockFile(const std::string& file, CheckReport& report) {
  const std::optional<LockHolder> holder = LockHolderOf(file);
  if (!holder) {
    report.Add(file, "Sperrdatei ohne Prozessnummer");
  } else if (holder->running) {
    report.Add(file, "Sperrdatei: ein DepotKeeper arbeitet an der Datei (Prozess " +
                         std::to_string(holder->pid) + ")");
  } else {
    report.Add(file, "Sperrdatei liegengeblieben (Prozess " + std::to_string(holder->pid) +
                         std::string(" läuft nicht mehr)"_cp));
  }
}

void CheckWorkingFiles(const ToolConfig& config, CheckReport& report) {
  std::vector<std::string> names = WorkingFileNames(config);
  names.push_back(ImportScratchName(config));
  for (const std::string& name : names) {
    // Looked at, never opened: a FIFO or a device here would make the check wait or act.
    const FileType type = FileTypeOf(name);
    if (type == FileType::kRegular && name != ImportScratchName(config))
      report.Add(name, std::string(kLeftBehind));
    if (type != FileType::kRegular && type != FileType::kMissing)
      report.Add(name, "ist " + KindName(type) + " an Stelle einer Arbeitsdatei");
  }

  const std::string mailbox = MailboxDirectory(config);
  // The current directory may be the mailbox directory: each is looked at once.
  std::set<std::string> seen;
  for (const std::string& directory :
       {mailbox, config.mailboxPath + "temp", config.mailboxPath + "FWD", std::string(".")}) {
    if (seen.insert(ToHostPath(directory)).second) CheckTemporariesIn(directory, report);
  }
}

}  // namespace dk
