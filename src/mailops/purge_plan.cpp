#include "mailops/purge_plan.h"

#include "db/record_layout.h"
#include "platform/dos_file.h"
#include "ui/plain_name.h"

namespace dk {

void KeepMailRow(PurgePlan& plan, std::string_view record) {
  plan.list.append(record.substr(0, list_record::kTextLength));
  plan.list += "\r\n";
}

void PlanMailRow(PurgePlan& plan, std::string_view record, const RecordView& view) {
  if (view.erased != "E") return KeepMailRow(plan, record);
  ++plan.removed;
  // A name that is not a plain file name would point outside the board: nothing of such
  // an entry is deleted, it only leaves the list.
  const std::string name = view.fileNameText.substr(0, 7);
  if (IsPlainName(name)) plan.mailFiles.push_back(name);
}

bool ApplyPurge(const std::string& boardDirectory, const PurgePlan& plan) {
  const std::string listFile = boardDirectory + "\\LIST.QDV";
  const bool written = plan.list.empty() ? !FileExists(listFile) || DeleteFile(listFile)
                                         : ReplaceFile(listFile, plan.list);
  if (!written) return false;
  // An erased entry whose file is gone already needs nothing more.
  DeleteFilesIn(boardDirectory, plan.mailFiles);
  return true;
}

}  // namespace dk
