#include "mailops/purge_plan.h"

#include <functional>
#include <optional>

#include "db/record_layout.h"
#include "platform/dos_file.h"
#include "ui/plain_name.h"

namespace dk {

namespace {

// Which of the lines of its file name the row is.
MailLineRef LineRef(PurgePlan& plan, std::string_view record) {
  std::string name(FieldBytes(record, list_record::kFileName));
  const int occurrence = plan.seen[name]++;
  return {std::move(name), occurrence};
}

enum class ListWrite { kDone, kChanged, kFailed };

// Puts the list in place, or removes it when empty; `changed` is asked right before.
ListWrite PutList(const std::string& listFile, const std::string& list,
                  const std::function<bool()>& changed) {
  if (list.empty()) {
    if (changed()) return ListWrite::kChanged;
    return !FileExists(listFile) || DeleteFile(listFile) ? ListWrite::kDone : ListWrite::kFailed;
  }
  ReplacingWriter writer;
  bool moved = false;
  if (!writer.Open(listFile) || !writer.Write(list)) return ListWrite::kFailed;
  if (writer.Commit([&] { return !(moved = changed()); })) return ListWrite::kDone;
  return moved ? ListWrite::kChanged : ListWrite::kFailed;
}

constexpr int kMergeAttempts = 3;

// The list as the mailbox has it right before the purge writes, merged again when it
// changes before the rename. `mailFiles` gets the files of the entries taken out.
bool PutMergedList(const std::string& listFile, const PurgePlan& plan,
                   std::vector<std::string>& mailFiles) {
  for (int attempt = 0; attempt < kMergeAttempts; ++attempt) {
    const std::optional<FileStamp> before = SettledStampOf(listFile);
    std::string current;
    if (before && !ReadWholeFile(listFile, current)) return false;
    std::vector<std::string> dropped;
    const std::string list =
        DropMailLines(MergeMailList(current, plan.changed).list, plan.erased, dropped);
    switch (PutList(listFile, list, [&] { return StampOf(listFile) != before; })) {
      case ListWrite::kDone:
        mailFiles.clear();
        for (const std::string& name : dropped)
          if (IsPlainName(name)) mailFiles.push_back(name);
        return true;
      case ListWrite::kFailed:
        return false;
      case ListWrite::kChanged:
        break;
    }
  }
  return false;
}

}  // namespace

void KeepMailRow(PurgePlan& plan, std::string_view record) {
  LineRef(plan, record);
  plan.list.append(record.substr(0, list_record::kTextLength));
  plan.list += "\r\n";
}

void PlanMailRow(PurgePlan& plan, std::string_view record, const RecordView& view) {
  if (view.erased != "E") return KeepMailRow(plan, record);
  ++plan.removed;
  plan.erased.push_back(LineRef(plan, record));
  // A name that is not a plain file name would point outside the board: nothing of such
  // an entry is deleted, it only leaves the list.
  const std::string name = view.fileNameText.substr(0, 7);
  if (IsPlainName(name)) plan.mailFiles.push_back(name);
}

bool ApplyPurge(const std::string& boardDirectory, const PurgePlan& plan,
                const std::optional<FileStamp>& scanned, std::string* refusal) {
  // Nothing erased and nothing changed: the list stays the mailbox's file as it is.
  if (plan.removed == 0 && plan.changed.empty()) return true;
  const std::string listFile = boardDirectory + "\\LIST.QDV";
  // Something else in the place of the list is no list the mailbox purged.
  if (!StampOf(listFile) && NameTaken(listFile)) {
    if (refusal) *refusal = std::string(kListIsNoFile);
    return false;
  }
  std::vector<std::string> mailFiles = plan.mailFiles;
  bool written = false;
  if (!scanned || StampOf(listFile) == scanned) {
    const ListWrite put = PutList(listFile, plan.list + plan.tail,
                                  [&] { return scanned && StampOf(listFile) != scanned; });
    if (put == ListWrite::kFailed) return false;
    written = put == ListWrite::kDone;
  }
  if (!written && !PutMergedList(listFile, plan, mailFiles)) return false;
  // An erased entry whose file is gone already needs nothing more.
  DeleteFilesIn(boardDirectory, mailFiles);
  return true;
}

}  // namespace dk
