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
};

// `mail` is the whole mail file, `view` its decoded list row, `textName` the name of a text
// mail, also taken when the name the mail carries is no plain name. Nothing when the file
// lacks what its kind needs: the "#BIN#" line with NULs after it, or the empty line that
// ends the header.
std::optional<ExportFile> MailBody(std::string_view mail, const RecordView& view,
                                   const std::string& textName);

}  // namespace dk
