// One mail file against the list row that names it: it must be there, have its four
// header lines, and its header line must name the row's sender and BID.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "check/check_report.h"
#include "db/record_view.h"
#include "platform/directory_files.h"

namespace dk {

// Sender and BID as a mail file's header line gives them: the word after " < " and the
// word after the "$" behind it. False when the line has neither mark.
struct HeaderWords {
  std::string sender;
  std::string bid;
};
bool ReadHeaderWords(std::string_view headerLine, HeaderWords& words);

// The mail file is entry `index` of its board directory and `fileName` its DOS name; `row`
// is the decoded list row, `line` its number in LIST.QDV.
void CheckMailFile(const DirectoryFiles& board, std::size_t index, const std::string& fileName,
                   const RecordView& row, std::int64_t line, CheckReport& report);

}  // namespace dk
