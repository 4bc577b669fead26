#include "mailops/purge_list.h"

#include <map>
#include <optional>

#include "db/record_view.h"
#include "mailops/purge_plan.h"
#include "platform/dos_file.h"
#include "platform/file_stamp.h"

namespace dk {

ListPurge PurgeList(const std::string& boardDirectory, DatabaseKind kind, bool dryRun,
                    PurgeKeeping* keeping) {
  ListPurge result;
  std::string list;
  // A list the mailbox writes while it is purged is purged as it is right before it is
  // written (see ApplyPurge).
  const std::optional<FileStamp> asRead = SettledStampOf(boardDirectory + "\\LIST.QDV");
  // As the scan: a list that cannot be read counts as none.
  if (!ReadWholeFile(boardDirectory + "\\LIST.QDV", list, FileRole::kMailbox, &result.fileNotice))
    return result;
  result.hasList = true;
  // The whole rows, as the scan copies them into the work list.
  const std::size_t length = list_record::kLength;
  const std::int64_t rows = static_cast<std::int64_t>(list.size() / length);
  PurgePlan plan;
  plan.tail = list.substr(static_cast<std::size_t>(rows) * length);
  RecordView view;
  for (std::int64_t i = 0; i < rows; ++i) {
    const std::string_view record = std::string_view(list).substr(i * length, length);
    DecodeRecord(kind, record, i + 1, ListContext{}, {}, view);
    PlanMailRow(plan, record, view);
  }
  std::map<std::string, std::uint64_t> lengths;
  for (const std::string& name : plan.mailFiles)
    lengths[name] = FileLength(boardDirectory + "\\" + name, &result.fileNotice).value_or(0);
  result.removed = plan.removed;
  if (dryRun) {
    std::vector<std::string> mailFiles = plan.mailFiles;
    result.stillListed = TakeStillListed(plan.list, mailFiles);
  } else {
    if (keeping) keeping->lengths = &lengths;
    result.written = ApplyPurge(boardDirectory, plan, asRead, nullptr, &result.stillListed,
                                &result.fileNotice, keeping);
    if (keeping) keeping->lengths = nullptr;
    if (!result.written) return result;
  }
  for (const std::string& name : result.stillListed) lengths.erase(name);
  // A file that could not go into the store stays in the board and frees nothing.
  if (keeping)
    for (const std::string& name : keeping->leftInBoard) lengths.erase(name);
  for (const auto& [name, length] : lengths) result.bytesFreed += length;
  return result;
}

}  // namespace dk
