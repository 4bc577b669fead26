/*
 * Answers the undo store's calls without touching the disk. Open fails, queries come back empty or
 * zero, and calls that would record, drop or amend something return false or do nothing. A
 * PendingVersion carries only a notice, which Abandon, Keep or Settle sets to the same text,
 * kVersionNotKept.
 */
#include "platform/undo_store.h"

// Windows keeps no versions yet: the store cannot be opened, without a reason to tell at
// every save, and every replace goes on without one.
namespace dk {

UndoStore::~UndoStore() = default;

// The store's path is set although opening fails, so dosName_ is filled in after the call.
bool UndoStore::Open(std::string_view directory, bool /*create*/, std::string* /*err*/) {
  dosName_ = std::string(directory) + "\\" + std::string(kUndoStoreName);
  return false;
}

std::vector<UndoEntry> UndoStore::Entries() const {
  return {};
}

bool UndoStore::Note(std::string_view, std::string_view) {
  return false;
}

void UndoStore::DropUnfinished(std::string_view, std::string_view) {}

bool UndoStore::Drop(const UndoEntry&) {
  return false;
}

std::size_t UndoStore::Trim(std::string_view, std::size_t, double) {
  return 0;
}

std::uint64_t UndoStore::FreeBytes() const {
  return 0;
}

std::vector<UndoStoreProblem> UndoStore::Problems() const {
  return {};
}

void UndoStore::LeftInEntry(const std::string&, const std::string&,
                            std::vector<UndoStoreProblem>&) const {}

std::vector<std::string> UndoStore::KeptFiles(const UndoEntry&) const {
  return {};
}

// No entry is ever whole: a purge deletes its mail files as without a store.
std::vector<EntryMoveOutcome> UndoStore::MoveIntoEntry(const std::string&, std::string_view,
                                                       const std::vector<std::string>& names) {
  // One default outcome for each name, in step with `names`: three names give three outcomes, none
  // gives an empty list.
  return std::vector<EntryMoveOutcome>(names.size());
}

std::vector<EntryMoveOutcome> UndoStore::MoveOutOfEntry(const std::string&, std::string_view,
                                                        const std::vector<std::string>& names) {
  return std::vector<EntryMoveOutcome>(names.size());
}

PendingVersion::PendingVersion(UndoStore& store, std::string database, std::string manifest)
    : store_(store), database_(std::move(database)), manifest_(std::move(manifest)) {}

PendingVersion::~PendingVersion() = default;

// The argument is dropped; the notice has the same text for every cause.
void PendingVersion::Abandon(std::string_view) {
  notice_ = std::string(kVersionNotKept);
}

void PendingVersion::Keep(int, const std::string&) {
  Abandon("");
}

// Callers must expect null here.
std::unique_ptr<PendingVersion> PendingVersion::Beside(std::string) const {
  return nullptr;
}

bool PendingVersion::Amend(const std::string&) {
  return false;
}

void PendingVersion::Forget() {}

void PendingVersion::KeepBeside(int, const std::string&) {}

// Fills in the notice if neither Abandon nor Keep came before, and counts as settled whether or
// not the rename took place.
void PendingVersion::Settle(bool /*renamed*/) {
  if (notice_.empty()) notice_ = std::string(kVersionNotKept);
  settled_ = true;
}

// No link is made here that would have to be taken out of the stamp, so it passes through
// unchanged, an empty one included.
std::optional<FileStamp> PendingVersion::WithoutOwnLink(const std::optional<FileStamp>& now) const {
  return now;
}

}  // namespace dk
