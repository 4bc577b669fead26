/*
 * Decides whether a sort or an append is kept in the undo store, and writes the manifest that
 * describes it. For a sort, SortVersion is called in steps: Prepare before the file is read, Start
 * once the sorted copy is written out, StampForLastLook right before the rename and Finish at the
 * end. prepared_ carries the first decision through the later steps. NoteAppend does its work in
 * one call, from a store of its own.
 */
#include "tools/undo_place.h"

#include "platform/dos_path.h"
#include "platform/file_stamp.h"
#include "platform/resolved_path.h"
#include "tools/sort_temp.h"

namespace dk {

namespace {

FileManifest ManifestOf(FileOperation operation, std::string file, std::uint64_t recordSize,
                        std::vector<WrittenBytes> written) {
  FileManifest manifest;
  manifest.operation = operation;
  manifest.when = SystemClock().Now();
  manifest.file = std::move(file);
  manifest.recordSize = recordSize;
  manifest.written = std::move(written);
  return manifest;
}

}  // namespace

bool KeptInStore(const UndoPlace& place, std::string_view dosFile) {
  const std::string file(dosFile);
  // sort.tmp is the tool's own working file, never one of the mailbox's.
  return place && !EqualNoCase(StoreNameOf(file), kSortTempName) &&
         IsSameDirectory(DirectoryPart(file), *place);
}

bool SortVersion::Prepare(const UndoPlace& place, std::string_view dosFile) {
  prepared_ = KeptInStore(place, dosFile);
  const std::string file(dosFile);
  if (prepared_) version_.Prepare(*place, StoreNameOf(file), file);
  return prepared_;
}

PendingVersion* SortVersion::Start(std::string_view sortedDosName, std::uint64_t recordSize) {
  // Set before the hash is tried, so when the sorted file cannot be read, Finish still passes on
  // the notice of version_.
  started_ = prepared_;
  WrittenBytes whole;
  if (!prepared_ || !HashWholeFile(sortedDosName, whole)) return nullptr;
  return version_.Start(FormatFileManifest(
      ManifestOf(FileOperation::kSort, version_.storeName(), recordSize, {whole})));
}

std::optional<FileStamp> SortVersion::StampForLastLook(std::string_view dosFile) const {
  return prepared_ ? version_.StampForLastLook() : StampOf(dosFile);
}

std::string SortVersion::Finish() {
  if (!prepared_) return {};
  const std::string notice = version_.Finish();
  // A sort that ended before Start replaced nothing, so its notice is dropped, though version_ has
  // been finished all the same.
  return started_ ? notice : std::string();
}

std::string NoteAppend(const UndoPlace& place, std::string_view target, std::uint64_t recordSize,
                       const std::vector<WrittenBytes>& written) {
  // Nothing appended, nothing to take back.
  if (written.empty() || !KeptInStore(place, target)) return {};
  const std::string file(target);
  FileVersion store;
  store.Prepare(*place, StoreNameOf(file), file);
  // The refusal is looked at before is_open, so a refused store is reported with its reason and
  // not passed over in silence.
  if (!store.refusal().empty()) return std::string(kVersionNotKept) + " (" + store.refusal() + ")";
  // No store where the system keeps none.
  if (!store.store().is_open()) return {};
  const FileManifest manifest =
      ManifestOf(FileOperation::kAppend, store.storeName(), recordSize, written);
  if (!store.store().Note(store.storeName(), FormatFileManifest(manifest)))
    return std::string(kVersionNotKept);
  // Trimming comes only after the note was written, so a failed note does not cost older entries.
  store.store().Trim(store.storeName(), kKeptOperations, kStoreShare);
  return {};
}

}  // namespace dk
