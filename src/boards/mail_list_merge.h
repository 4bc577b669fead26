// Merging the mail rows the sysop changed into a board's LIST.QDV as the mailbox has
// written it meanwhile. A row's key is its mail file name. Pure: lists in, list out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dk {

// A mail row the sysop changed in this opening of the board, as he left it (128 bytes),
// and which of the list's lines of the same file name it was (0 for the first).
struct ChangedMailRow {
  std::string row;
  int occurrence = 0;
};

struct MailListMerge {
  std::string list;  // the new LIST.QDV
  // Lines (from 0) of the new list that hold a row of the sysop, ascending.
  std::vector<std::size_t> changedLines;
  // File names of the changed rows the mailbox has removed meanwhile; they are not saved.
  std::vector<std::string> lostRows;
};

// The mailbox's list as it is now, with each changed row put in the place of the line of
// its key (its first 126 bytes and CR LF). Lines the mailbox appended stay in its order,
// lines it removed stay removed, bytes after the last whole line stay as they are.
MailListMerge MergeMailList(std::string_view currentList,
                            const std::vector<ChangedMailRow>& changes);

}  // namespace dk
