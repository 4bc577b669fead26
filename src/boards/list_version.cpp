#include "boards/list_version.h"

#include <algorithm>

#include "db/record_writes.h"
#include "platform/clock.h"

namespace dk {

std::string MailboxStoreDirectory(const ToolConfig& config) {
  return DirectoryPart(config.mailboxPath + "LIST.QDV");
}

void ListVersion::Prepare(const std::string& storeDirectory, std::string storeName,
                          std::string listFile, bool keep) {
  listFile_ = std::move(listFile);
  keeping_ = keep;
  started_ = false;
  pending_ = nullptr;
  manifest_ = ListManifest{};
  headOf_.clear();
  manifest_.file = storeName;
  mailNotice_.clear();
  if (keep) return version_.Prepare(storeDirectory, std::move(storeName), listFile_);
  // Nothing to keep: no store is made for it, but a link left in one still goes, or the
  // identity guard would refuse the list for its second name.
  UndoStore store;
  if (store.Open(storeDirectory, false, nullptr)) store.DropUnfinished(storeName, listFile_);
}

PendingVersion* ListVersion::Start(ListOperation operation, std::vector<ListLineChange> lines) {
  if (!keeping_) return nullptr;
  manifest_.operation = operation;
  manifest_.when = SystemClock().Now();
  manifest_.lines = std::move(lines);
  manifest_.heads.clear();
  headOf_.clear();
  started_ = true;
  pending_ = version_.Start(FormatListManifest(manifest_));
  return pending_;
}

std::optional<FileStamp> ListVersion::StampForLastLook() const {
  const std::optional<FileStamp> now = StampOf(listFile_);
  return pending_ ? pending_->WithoutOwnLink(now) : now;
}

std::unique_ptr<PendingVersion> ListVersion::StartMail(const std::string& mailFile) {
  if (!pending_ || !pending_->kept() || headOf_.contains(mailFile)) return nullptr;
  return pending_->Beside(KeptMailName(mailFile));
}

void ListVersion::MailWritten(const std::string& mailFile, std::string_view head,
                              const PendingVersion* version) {
  if (!pending_ || !pending_->kept()) return;
  const std::uint64_t hash = HashBytes(head);
  // Rewritten again (a second row of the same mail): the old file is the first one's.
  if (const auto known = headOf_.find(mailFile); known != headOf_.end()) {
    manifest_.heads[known->second].writtenHash = hash;
    return;
  }
  if (version && version->kept()) {
    headOf_[mailFile] = manifest_.heads.size();
    manifest_.heads.push_back({mailFile, hash});
    if (!version->notice().empty() && mailNotice_.empty()) mailNotice_ = version->notice();
  } else if (mailNotice_.empty() || mailNotice_ == kVersionCopied) {
    mailNotice_ = std::string(kVersionNotKept) + ": " + mailFile;
  }
}

std::string ListVersion::Finish() {
  if (!keeping_ || !started_) return "";
  started_ = false;
  bool forgotten = false;
  if (pending_ && pending_->kept()) {
    if (manifest_.lines.empty() && manifest_.heads.empty()) {
      pending_->Forget();
      forgotten = true;
    } else if (!manifest_.heads.empty() && !pending_->Amend(FormatListManifest(manifest_))) {
      // Without their lines in the manifest the kept mail files would never be put back.
      mailNotice_ = std::string(kVersionNotKept) + ": Kopfzeilen";
    }
  }
  std::string notice = version_.Finish();
  pending_ = nullptr;
  if (forgotten) return "";
  if (notice.empty()) return mailNotice_;
  return mailNotice_.empty() || mailNotice_ == notice ? notice : notice + "; " + mailNotice_;
}

}  // namespace dk
