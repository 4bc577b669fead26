/*
 * Turns a merge of a trigger file into a list of edits, keeps that list as a manifest in the undo
 * store and puts the new text in the file's place. Prepare comes first, because Start and Note
 * both file their manifest under the store name it sets. Start's version is handed to
 * ReplaceTriggerText, while Note serves an operation that replaced no file.
 */
#include "boards/trigger_versions.h"

#include <algorithm>

#include "platform/dos_file.h"

namespace dk {

std::string TriggerStoreDirectory(const std::string& triggerFile) {
  return DirectoryPart(DirectoryPart(triggerFile));
}

std::vector<TriggerEdit> EditsOfMerge(const std::vector<std::string>& now,
                                      const TriggerMerge& merge) {
  std::vector<TriggerEdit> edits;
  // Both kinds of edit count lines in `now`, but a removal carries the old text and a change the
  // new one. With A, B, C merged to A, D, where D stands for C, the edits are removed 1 "B" and
  // changed 2 "D".
  for (std::size_t i : merge.removedNow) edits.push_back({TriggerEditKind::kRemoved, i, now[i]});
  for (std::size_t p = 0; p < merge.lines.size(); ++p) {
    if (!merge.keptFrom[p] && merge.lines[p] != now[merge.nowLine[p]])
      edits.push_back({TriggerEditKind::kChanged, merge.nowLine[p], merge.lines[p]});
  }
  std::stable_sort(edits.begin(), edits.end(),
                   [](const TriggerEdit& a, const TriggerEdit& b) { return a.line < b.line; });
  return edits;
}

void TriggerVersion::Prepare(const std::string& file) {
  version_.Prepare(TriggerStoreDirectory(file), TriggerStoreName(file), file);
}

namespace {

std::string ManifestOf(TriggerOperation operation, const std::string& storeName,
                       std::vector<TriggerEdit> edits) {
  TriggerManifest manifest;
  manifest.operation = operation;
  manifest.when = SystemClock().Now();
  manifest.file = storeName;
  manifest.edits = std::move(edits);
  return FormatTriggerManifest(manifest);
}

}  // namespace

PendingVersion* TriggerVersion::Start(TriggerOperation operation, std::vector<TriggerEdit> edits) {
  return version_.Start(ManifestOf(operation, version_.storeName(), std::move(edits)));
}

std::string TriggerVersion::Note(TriggerOperation operation, std::vector<TriggerEdit> edits) {
  UndoStore& store = version_.store();
  // Without a store, an empty refusal gives no notice; otherwise the reason is added in brackets.
  if (!store.is_open()) {
    const std::string& why = version_.refusal();
    return why.empty() ? std::string() : std::string(kVersionNotKept) + " (" + why + ")";
  }
  if (!store.Note(version_.storeName(),
                  ManifestOf(operation, version_.storeName(), std::move(edits))))
    return std::string(kVersionNotKept);
  // Reached only once the note is kept, so a failed note drops no older operation.
  store.Trim(version_.storeName(), kKeptOperations, kStoreShare);
  return std::string();
}

ReplaceOutcome ReplaceTriggerText(const std::string& file, const std::string& text,
                                  TriggerVersion& version, PendingVersion* pending,
                                  const std::optional<FileStamp>& before, std::string* err) {
  if (text.empty() && !FileExists(file, err)) return ReplaceOutcome::kDone;
  ReplacingWriter writer;
  // A file the forwarder deleted meanwhile is made anew with the forward directory's group
  // and bits, so that the forwarder can write it.
  if (!writer.Open(file, FileRole::kMailbox, DirectoryPart(file), err) || !writer.Write(text))
    return ReplaceOutcome::kFailed;
  writer.KeepVersion(pending);
  bool moved = false;
  // The stamp is compared inside the commit, and a difference stops it. `moved` then tells a
  // foreign write (kChanged) from any other failure (kFailed).
  if (!writer.Commit([&] { return !(moved = version.StampForLastLook() != before); }))
    return moved ? ReplaceOutcome::kChanged : ReplaceOutcome::kFailed;
  if (!text.empty()) return ReplaceOutcome::kDone;
  // Emptied: deleted unless the forwarder has written it since.
  const std::optional<FileStamp> emptied = StampOf(file);
  // A failed delete still counts as done, as the file is already empty.
  if (emptied && emptied->size == 0) (void)DeleteFile(file, err);
  return ReplaceOutcome::kDone;
}

}  // namespace dk
