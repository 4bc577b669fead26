/*
 * Indexes the current list's lines by their file name field, then overwrites them in a copy,
 * finding each changed row's line by key and occurrence; a row without such a line is reported as
 * lost.
 */
#include "boards/mail_list_merge.h"

#include <algorithm>
#include <map>

#include "db/record_layout.h"

namespace dk {

namespace {

std::string_view KeyOf(std::string_view row) {
  return FieldBytes(row, list_record::kFileName);
}

}  // namespace

MailListMerge MergeMailList(std::string_view currentList,
                            const std::vector<ChangedMailRow>& changes) {
  const std::size_t length = list_record::kLength;
  MailListMerge out;
  // The map's keys are views into currentList, so edits to this copy leave them valid.
  out.list = std::string(currentList);
  // Where each key's lines are in the mailbox's list now, in order.
  std::map<std::string_view, std::vector<std::size_t>> linesOfKey;
  for (std::size_t line = 0; (line + 1) * length <= currentList.size(); ++line) {
    linesOfKey[KeyOf(currentList.substr(line * length, length))].push_back(line);
  }
  for (const ChangedMailRow& change : changes) {
    auto found = linesOfKey.find(KeyOf(change.row));
    const std::size_t occurrence = static_cast<std::size_t>(std::max(change.occurrence, 0));
    if (found == linesOfKey.end() || found->second.size() <= occurrence) {
      std::string name(KeyOf(change.row));
      // For an all-blank name npos + 1 wraps to 0, which gives an empty string.
      out.lostRows.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
      continue;
    }
    const std::size_t line = found->second[occurrence];
    std::string text = change.row.substr(0, list_record::kTextLength);
    text.resize(list_record::kTextLength, ' ');
    out.list.replace(line * length, length, text + "\r\n");
    out.changedLines.push_back(line);
  }
  std::sort(out.changedLines.begin(), out.changedLines.end());
  return out;
}

}  // namespace dk
