#include "check/record_files_check.h"

#include "check/file_kind.h"
#include "db/record_layout.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/file_type.h"

namespace dk {

void CheckRecordFiles(const std::string& mailboxPath, CheckReport& report) {
  for (DatabaseKind kind : {DatabaseKind::kUsers, DatabaseKind::kBoxes, DatabaseKind::kBids}) {
    const std::string name = mailboxPath + SystemFileName(kind);
    const FileType type = FileTypeOf(name);
    if (type == FileType::kMissing) {
      report.Add(name, "Datei fehlt");
      continue;
    }
    // Looked at, never opened: a FIFO would keep the check waiting.
    if (type != FileType::kRegular && type != FileType::kSymbolicLink) {
      report.Add(name, "ist " + KindName(type) + ", keine Datei");
      continue;
    }
    // Opened to be sure it can be read, as the browser opens it; what is no file is not.
    std::string start;
    std::uint64_t length = 0;
    if (!ReadFileStart(name, 0, start, length)) {
      report.Add(name, "Datei nicht lesbar");
      continue;
    }
    report.FileRead();
    // Record 1 is there in every file of the mailbox, even one without a record to show.
    if (length == 0) {
      report.Add(name, "Datei ist leer, ohne Satz 1");
      continue;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(RecordLength(kind));
    if (length % size == 0) continue;
    report.Add(name, std::string("Länge "_cp) + std::to_string(length) +
                         " Bytes ist keine ganze Zahl von " + std::string("Sätzen zu "_cp) +
                         std::to_string(size) + " Bytes");
  }
}

}  // namespace dk
