#include "mailops/purge_plan.h"

#include <algorithm>
#include <optional>
#include <set>

#include "db/file_version.h"
#include "db/record_layout.h"
#include "platform/clock.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/replace_unless_changed.h"
#include "platform/undo_store.h"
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

constexpr std::size_t kFilesNamed = 5;

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < std::min(names.size(), kFilesNamed); ++i)
    text += (i > 0 ? ", " : "") + names[i];
  if (names.size() > kFilesNamed) text += ", ...";
  return text;
}

std::string Joined(const std::string& first, const std::string& second) {
  if (first.empty() || second.empty()) return first + second;
  return first + "\n" + second;
}

// The version a purge keeps of the list it replaces, and where the mail files go: into the
// version's entry, or, without a version, away as without the store.
class PurgeVersion {
 public:
  PurgeVersion(const std::string& listFile, PurgeKeeping* keeping)
      : listFile_(listFile), keeping_(keeping) {
    // Before anything of the purge: a leftover link of the list goes first.
    if (keeping_) version_.Prepare(keeping_->storeDirectory, keeping_->storeName, listFile);
  }

  // The list's stamp as the last look compares it: the version's own link is no write.
  std::optional<FileStamp> Stamp() const {
    return keeping_ ? version_.StampForLastLook() : StampOf(listFile_);
  }

  // The version for a replace of the list `before` by `after`, taking out the lines
  // `erased` and, of `mailFiles`, those no line of `after` names.
  PendingVersion* Start(std::string_view before, std::string_view after,
                        const std::vector<MailLineRef>& erased,
                        std::vector<std::string> mailFiles) {
    pending_ = nullptr;
    if (!keeping_) return nullptr;
    TakeStillListed(after, mailFiles);
    std::set<std::string> moving;
    for (const std::string& name : mailFiles) moving.insert(UpperAscii(name));
    PurgeManifest manifest;
    manifest.operation = keeping_->operation;
    manifest.when = SystemClock().Now();
    manifest.file = keeping_->storeName;
    manifest.lines = PurgedLinesOf(before, erased);
    for (PurgedLine& line : manifest.lines) {
      if (!moving.erase(UpperAscii(line.mailFile))) {
        line.mailFile.clear();
      } else if (keeping_->lengths) {
        const auto length = keeping_->lengths->find(line.mailFile);
        if (length != keeping_->lengths->end()) manifest.bytes += length->second;
      }
    }
    pending_ = version_.Start(FormatPurgeManifest(manifest));
    return pending_;
  }

  // Whether the lines `erased` of `current` are no longer the lines the purge is to take
  // out (PurgeKeeping::onlyTheseLines).
  bool TakesOtherLines(std::string_view current, const std::vector<MailLineRef>& erased) {
    if (!keeping_ || keeping_->onlyTheseLines.empty()) return false;
    const std::vector<PurgedLine> taken = PurgedLinesOf(current, erased);
    const std::vector<std::string>& expected = keeping_->onlyTheseLines;
    bool same = taken.size() == expected.size();
    for (std::size_t i = 0; same && i < taken.size(); ++i)
      same = taken[i].line.substr(0, list_record::kTextLength) ==
             expected[i].substr(0, list_record::kTextLength);
    keeping_->changedSince = !same;
    return !same;
  }

  // The mail files of the lines taken out, once the list is in place: into the version's
  // entry where it is kept, else deleted.
  void TakeFiles(const std::string& boardDirectory, const std::vector<std::string>& mailFiles,
                 std::string* err) {
    if (!keeping_ || !pending_ || !pending_->kept()) {
      if (keeping_ && keeping_->keepFilesWithoutVersion) {
        keeping_->leftInBoard = mailFiles;
        keeping_->notice =
            Joined(version_.Finish(),
                   mailFiles.empty() ? std::string() : "im Board: " + Listed(mailFiles));
        return;
      }
      DeleteFilesIn(boardDirectory, mailFiles, err);
      if (keeping_) keeping_->notice = version_.Finish();
      return;
    }
    keeping_->versionKept = true;
    const std::vector<EntryMoveOutcome> moved =
        version_.store().MoveIntoEntry(pending_->entryName(), boardDirectory, mailFiles);
    std::string why;
    for (std::size_t i = 0; i < moved.size(); ++i) {
      if (moved[i].move != EntryMove::kFailed && moved[i].move != EntryMove::kTaken) continue;
      keeping_->leftInBoard.push_back(mailFiles[i]);
      if (why.empty()) why = moved[i].why;
    }
    std::string notice = version_.Finish();
    if (!keeping_->leftInBoard.empty()) {
      const std::size_t n = keeping_->leftInBoard.size();
      notice = Joined(notice,
                      (n == 1 ? std::string("Maildatei ") : std::to_string(n) + " Maildateien ") +
                          "nicht ins Undo-Verzeichnis verschoben, im Board: " +
                          Listed(keeping_->leftInBoard) + (why.empty() ? "" : " (" + why + ")"));
    }
    keeping_->notice = notice;
  }

 private:
  std::string listFile_;
  PurgeKeeping* keeping_;
  FileVersion version_;
  PendingVersion* pending_ = nullptr;
};

// The list as the mailbox has it right before the purge writes, merged again when it
// changes before the rename. `mailFiles` gets the files of the entries taken out.
bool PutMergedList(const std::string& listFile, const PurgePlan& plan,
                   std::vector<std::string>& mailFiles, std::string* err, PurgeVersion& version) {
  for (int attempt = 0; attempt < kMergeAttempts; ++attempt) {
    const std::optional<FileStamp> before = SettledStampOf(listFile);
    std::string current;
    if (before && !ReadWholeFile(listFile, current, FileRole::kMailbox, err)) return false;
    if (version.TakesOtherLines(current, plan.erased)) return false;
    std::vector<std::string> dropped;
    const std::string list =
        DropMailLines(MergeMailList(current, plan.changed).list, plan.erased, dropped);
    std::vector<std::string> taken;
    for (const std::string& name : dropped)
      if (IsPlainName(name)) taken.push_back(name);
    PendingVersion* pending = version.Start(current, list, plan.erased, taken);
    // An emptied list is removed.
    switch (ReplaceOrDeleteUnlessChanged(
        listFile, list, [&] { return version.Stamp() != before; }, err, pending)) {
      case ReplaceOutcome::kDone:
        mailFiles = std::move(taken);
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
                std::vector<std::string>* stillListed, std::string* err, PurgeKeeping* keeping) {
  // Nothing erased and nothing changed: the list stays the mailbox's file as it is.
  if (plan.removed == 0 && plan.changed.empty()) return true;
  const std::string listFile = boardDirectory + "\\LIST.QDV";
  // Something else in the place of the list is no list the mailbox purged.
  if (!StampOf(listFile) && NameTaken(listFile)) {
    if (refusal) *refusal = std::string(kListIsNoFile);
    return false;
  }
  PurgeVersion version(listFile, keeping);
  std::vector<std::string> mailFiles = plan.mailFiles;
  bool written = false;
  if (!plan.listFromDisk && (!scanned || version.Stamp() == scanned)) {
    const std::string list = plan.list + plan.tail;
    // The manifest names the lines as the list holds them now, the version's bytes.
    std::string before;
    PendingVersion* pending = keeping && ReadWholeFile(listFile, before, FileRole::kMailbox, err)
                                  ? version.Start(before, list, plan.erased, mailFiles)
                                  : nullptr;
    const ReplaceOutcome put = ReplaceOrDeleteUnlessChanged(
        listFile, list, [&] { return scanned && version.Stamp() != scanned; }, err, pending);
    if (put == ReplaceOutcome::kFailed) return false;
    written = put == ReplaceOutcome::kDone;
  }
  if (!written && !PutMergedList(listFile, plan, mailFiles, err, version)) return false;
  std::vector<std::string> kept = KeepStillListed(listFile, mailFiles, err);
  if (stillListed) *stillListed = std::move(kept);
  // An erased entry whose file is gone already needs nothing more.
  version.TakeFiles(boardDirectory, mailFiles, err);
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
