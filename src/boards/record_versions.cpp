#include "boards/record_versions.h"

#include "platform/clock.h"

namespace dk {

std::string DirectoryPart(const std::string& dosFile) {
  const std::size_t cut = dosFile.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : dosFile.substr(0, cut);
}

std::string StoreNameOf(const std::string& dosFile) {
  const std::size_t cut = dosFile.find_last_of("\\/");
  std::string name = cut == std::string::npos ? dosFile : dosFile.substr(cut + 1);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

void RecordVersion::Prepare(const std::string& file) {
  file_ = file;
  refusal_.clear();
  if (!store_.Open(DirectoryPart(file), true, &refusal_)) return;
  store_.DropUnfinished(StoreNameOf(file), file);
}

PendingVersion* RecordVersion::Start(RecordOperation operation, int recordLength,
                                     std::vector<RecordChange> changes) {
  if (!store_.is_open()) return nullptr;
  RecordManifest manifest;
  manifest.operation = operation;
  manifest.when = SystemClock().Now();
  manifest.file = StoreNameOf(file_);
  manifest.recordLength = recordLength;
  manifest.changes = std::move(changes);
  pending_ = std::make_unique<PendingVersion>(store_, manifest.file, FormatManifest(manifest));
  return pending_.get();
}

std::optional<FileStamp> RecordVersion::StampForLastLook() const {
  const std::optional<FileStamp> now = StampOf(file_);
  return pending_ ? pending_->WithoutOwnLink(now) : now;
}

std::string RecordVersion::Finish() {
  // No version started: the store refused (with its reason), the changes could not be
  // read, or the system keeps none (no store, no reason).
  if (!pending_) {
    if (!refusal_.empty()) return std::string(kVersionNotKept) + " (" + refusal_ + ")";
    return store_.is_open() ? std::string(kVersionNotKept) : std::string();
  }
  std::string notice = pending_->notice();
  const bool kept = pending_->kept();
  pending_.reset();
  if (kept) {
    store_.Trim(StoreNameOf(file_), kKeptOperations, kStoreShare);
  }
  return notice;
}

}  // namespace dk
