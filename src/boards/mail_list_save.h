// Saving a board's mail list: LIST.QDV from the mail rows, and every mail file's header.
#pragma once

#include <string>
#include <string_view>

#include "db/browser_state.h"

namespace dk {

// Writes the mail rows of the board work list as the board's LIST.QDV and rewrites the
// header and title line of every mail file after them. A level without a list of its own
// gets none. False when LIST.QDV or a mail file could not be written; each file is then
// either as it was or wholly new. Nothing is shown.
[[nodiscard]] bool SaveMailList(BrowserState& state);

// Puts the header line and the title line of a mail file in line with its list record
// (`record`, decoded in `view`). A missing mail file, one with fewer than four lines, and
// one whose lines already match are left as they are. False only when writing failed.
[[nodiscard]] bool RewriteMailHeader(const std::string& boardDirectory, std::string_view record,
                                     const RecordView& view);

// The mail file's first line as the mailbox writes it for a list record.
std::string MailHeaderLine(std::string_view record);

}  // namespace dk
