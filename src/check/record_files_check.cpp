#include "check/record_files_check.h"

#include "db/record_layout.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"

namespace dk {

void CheckRecordFiles(const std::string& mailboxPath, CheckReport& report) {
  for (DatabaseKind kind : {DatabaseKind::kUsers, DatabaseKind::kBoxes, DatabaseKind::kBids}) {
    const std::string name = mailboxPath + SystemFileName(kind);
    const std::optional<std::uint64_t> length = FileLength(name);
    if (!length) {
      report.Add(name, "Datei fehlt");
      continue;
    }
    report.FileRead();
    const std::uint64_t size = static_cast<std::uint64_t>(RecordLength(kind));
    if (*length % size == 0) continue;
    report.Add(name, std::string("Länge "_cp) + std::to_string(*length) +
                         " Bytes ist keine ganze Zahl von " + std::string("Sätzen zu "_cp) +
                         std::to_string(size) + " Bytes");
  }
}

}  // namespace dk
