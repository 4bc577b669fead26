#include "mailops/purge_plan.h"

#include <optional>
#include <set>

#include "db/record_layout.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/replace_unless_changed.h"
#include "text/plain_name.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

// Which of the lines of its file name the row is.
MailLineRef LineRef(PurgePlan& plan, std::string_view record) {
  std::string name(FieldBytes(record, list_record::kFileName));
  const int occurrence = plan.seen[name]++;
  return {std::move(name), occurrence};
}

constexpr int kMergeAttempts = 3;

// The list as the mailbox has it right before the purge writes, merged again when it
// changes before the rename. `mailFiles` gets the files of the entries taken out.
bool PutMergedList(const std::string& listFile, const PurgePlan& plan,
                   std::vector<std::string>& mailFiles, std::string* err) {
  for (int attempt = 0; attempt < kMergeAttempts; ++attempt) {
    const std::optional<FileStamp> before = SettledStampOf(listFile);
    std::string current;
    if (before && !ReadWholeFile(listFile, current, FileRole::kMailbox, err)) return false;
    std::vector<std::string> dropped;
    const std::string list =
        DropMailLines(MergeMailList(current, plan.changed).list, plan.erased, dropped);
    // An emptied list is removed.
    switch (ReplaceOrDeleteUnlessChanged(
        listFile, list, [&] { return StampOf(listFile) != before; }, err)) {
      case ReplaceOutcome::kDone:
        mailFiles.clear();
        for (const std::string& name : dropped)
          if (IsPlainName(name)) mailFiles.push_back(name);
        return true;
      case ReplaceOutcome::kFailed:
        return false;
      case ReplaceOutcome::kChanged:
        break;
    }
  }
  return false;
}

// The mail file a row names, as the purge takes it from an erased row.
std::string MailNameOf(std::string_view record) {
  return Trimmed(FieldBytes(record, list_record::kEntryName)).substr(0, 7);
}

// Takes out of `mailFiles` the files that a row of the list as it now stands still names
// (without regard to case, as names are found): a kept row's mail must not go with an
// erased row that named the same file. Gives the names taken out. A list that is there
// but cannot be read keeps every file.
std::vector<std::string> KeepStillListed(const std::string& listFile,
                                         std::vector<std::string>& mailFiles, std::string* err) {
  std::string list;
  if (!ReadWholeFile(listFile, list, FileRole::kMailbox, err)) {
    // Gone: the purge removed the emptied list (or the mailbox removed it); no row is left.
    const bool there =
        FileLength(listFile, err) || IsDirectory(listFile, err) || IsSymbolicLink(listFile);
    if (!there) return {};
    std::vector<std::string> kept;
    kept.swap(mailFiles);
    return kept;
  }
  return TakeStillListed(list, mailFiles);
}

}  // namespace

std::vector<std::string> TakeStillListed(std::string_view list,
                                         std::vector<std::string>& mailFiles) {
  std::set<std::string> listed;
  const std::size_t length = list_record::kLength;
  for (std::size_t at = 0; at + length <= list.size(); at += length)
    listed.insert(UpperAscii(MailNameOf(list.substr(at, length))));
  std::vector<std::string> kept;
  std::erase_if(mailFiles, [&](const std::string& name) {
    if (!listed.contains(UpperAscii(name))) return false;
    kept.push_back(name);
    return true;
  });
  return kept;
}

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
                const std::optional<FileStamp>& scanned, std::string* refusal,
                std::vector<std::string>* stillListed, std::string* err) {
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
    const ReplaceOutcome put = ReplaceOrDeleteUnlessChanged(
        listFile, plan.list + plan.tail, [&] { return scanned && StampOf(listFile) != scanned; },
        err);
    if (put == ReplaceOutcome::kFailed) return false;
    written = put == ReplaceOutcome::kDone;
  }
  if (!written && !PutMergedList(listFile, plan, mailFiles, err)) return false;
  std::vector<std::string> kept = KeepStillListed(listFile, mailFiles, err);
  if (stillListed) *stillListed = std::move(kept);
  // An erased entry whose file is gone already needs nothing more.
  DeleteFilesIn(boardDirectory, mailFiles, err);
  return true;
}

std::string StillListedNotice(const std::vector<std::string>& names) {
  if (names.size() == 1) return "Maildatei " + names[0] + " bleibt, eine andere Zeile nennt sie";
  std::string notice =
      std::to_string(names.size()) + " Maildateien bleiben, andere Zeilen nennen sie:";
  for (const std::string& name : names) notice += " " + name;
  return notice;
}

}  // namespace dk
