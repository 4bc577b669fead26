/*
 * Treats a list as a run of fixed-length rows in one byte string and knows a row by its file name
 * field plus its place among the rows of that name, so repeated names stay apart.
 * FindChangedMailRows picks the rows whose bytes no longer match their old hash, in the form
 * MergeMailList takes to put them into the list as it is now. DropMailLines removes lines by the
 * same naming. Nothing is kept between calls.
 */
#include "db/mail_list_merge.h"

#include <algorithm>
#include <map>

#include "db/record_layout.h"

namespace dk {

namespace {

std::string_view KeyOf(std::string_view row) {
  return FieldBytes(row, list_record::kFileName);
}

std::string TrimmedName(std::string_view name) {
  std::string text(name);
  // For a name of blanks only, npos + 1 wraps to 0 and the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

ChangedMailRows FindChangedMailRows(const RecordWrites& writes, std::int64_t firstMailRow,
                                    std::string_view mailRows) {
  const std::size_t length = list_record::kLength;
  ChangedMailRows changed;
  for (const auto& [n, written] : writes.records()) {
    if (n < firstMailRow) continue;
    const std::size_t i = static_cast<std::size_t>(n - firstMailRow);
    // Ending the loop here, not just skipping the record, relies on the records coming in
    // ascending order of their numbers.
    if ((i + 1) * length > mailRows.size()) break;
    // A row written back to its old bytes has the old hash again and does not count as changed.
    if (HashBytes(mailRows.substr(i * length, length)) != written.oldHash) {
      changed.indexes.push_back(i);
    }
  }
  const std::vector<int> occurrences = OccurrencesByName(mailRows);
  for (std::size_t i : changed.indexes) {
    const WrittenRecord* written = writes.Find(firstMailRow + static_cast<std::int64_t>(i));
    changed.rows.push_back(
        {std::string(mailRows.substr(i * length, length)), occurrences[i], written->oldHash});
  }
  return changed;
}

std::vector<int> OccurrencesByName(std::string_view mailRows) {
  const std::size_t length = list_record::kLength;
  std::map<std::string_view, int> seen;
  std::vector<int> occurrences;
  for (std::size_t at = 0; at + length <= mailRows.size(); at += length) {
    // The count before the increment is the occurrence: names A, B, A give 0, 0, 1.
    occurrences.push_back(seen[KeyOf(mailRows.substr(at, length))]++);
  }
  return occurrences;
}

std::string DropMailLines(std::string_view list, const std::vector<MailLineRef>& lines,
                          std::vector<std::string>& dropped) {
  const std::size_t length = list_record::kLength;
  std::map<std::string_view, std::vector<int>> toDrop;
  for (const MailLineRef& line : lines) toDrop[line.name].push_back(line.occurrence);
  std::map<std::string_view, int> seen;
  std::string kept;
  std::size_t at = 0;
  for (; at + length <= list.size(); at += length) {
    const std::string_view line = list.substr(at, length);
    // Dropped lines are counted too, so an occurrence refers to the list as passed in: dropping 0
    // and 1 takes the name's first two lines.
    const int occurrence = seen[KeyOf(line)]++;
    auto found = toDrop.find(KeyOf(line));
    if (found != toDrop.end() &&
        std::find(found->second.begin(), found->second.end(), occurrence) != found->second.end()) {
      dropped.push_back(TrimmedName(KeyOf(line)));
      continue;
    }
    kept.append(line);
  }
  kept.append(list.substr(at));
  return kept;
}

MailListMerge MergeMailList(std::string_view currentList,
                            const std::vector<ChangedMailRow>& changes,
                            const std::map<std::size_t, ConflictChoice>& decided) {
  const std::size_t length = list_record::kLength;
  MailListMerge out;
  out.list = std::string(currentList);
  // Where each key's lines are in the mailbox's list now, in order.
  std::map<std::string_view, std::vector<std::size_t>> linesOfKey;
  for (std::size_t line = 0; (line + 1) * length <= currentList.size(); ++line) {
    linesOfKey[KeyOf(currentList.substr(line * length, length))].push_back(line);
  }
  for (std::size_t k = 0; k < changes.size(); ++k) {
    const ChangedMailRow& change = changes[k];
    auto found = linesOfKey.find(KeyOf(change.row));
    const std::size_t occurrence = static_cast<std::size_t>(std::max(change.occurrence, 0));
    // Occurrence 1 needs at least two lines of the name; with fewer, the row counts as removed.
    if (found == linesOfKey.end() || found->second.size() <= occurrence) {
      out.lostChanges.push_back(k);
      out.lostRows.push_back(TrimmedName(KeyOf(change.row)));
      continue;
    }
    const std::size_t line = found->second[occurrence];
    std::string text = change.row.substr(0, list_record::kTextLength);
    text.resize(list_record::kTextLength, ' ');
    const std::string_view lineNow = currentList.substr(line * length, length);
    // The mailbox changed the line too, to something else than the sysop did.
    if (change.baseHash && HashBytes(lineNow) != *change.baseHash &&
        lineNow.substr(0, list_record::kTextLength) != text) {
      auto answer = decided.find(k);
      if (answer == decided.end()) {
        out.conflicts.push_back(k);
        out.conflictRows.push_back(TrimmedName(KeyOf(change.row)));
        continue;
      }
      // With the other choice the sysop's text replaces the line below, as it does without a
      // conflict.
      if (answer->second == ConflictChoice::kMailbox) continue;
    }
    // The text and CR LF are as long as the line replaced, so the line positions found above stay
    // right for later changes.
    out.list.replace(line * length, length, text + "\r\n");
    out.changedLines.push_back(line);
  }
  // The changes come in their own order, which need not be that of the lines.
  std::sort(out.changedLines.begin(), out.changedLines.end());
  return out;
}

}  // namespace dk
