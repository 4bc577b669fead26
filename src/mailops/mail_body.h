// What the export writes for one mail: the body of its mail file under a name from the
// mail itself (AutoBIN, 7plus) or from the board and the mail's number (text).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/record_view.h"

namespace dk {

struct ExportFile {
  std::string name;
  std::string bytes;
  // The name the mail carried when it was refused for `name` (it may be empty itself).
  std::optional<std::string> refusedName;
};

// The name a mail is exported under when the name it carries is refused: `textName` for a
// text mail, with ".bin" for a binary and ".7pl" for a 7plus mail.
std::string SafeExportName(const RecordView& view, const std::string& textName);

// `mail` is the whole mail file, `view` its decoded list row, `textName` the name of a text
// mail (the board, "." and the mail's number). A name the mail carries that is no plain name
// or a reserved one (export_name.h) gives way to SafeExportName. Nothing when the file
// lacks what its kind needs: the "#BIN#" line with NULs after it, or the empty line that
// ends the header.
std::optional<ExportFile> MailBody(std::string_view mail, const RecordView& view,
                                   const std::string& textName);

}  // namespace dk
