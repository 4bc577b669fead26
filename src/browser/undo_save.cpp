/*
 * Takes back the newest stored operation on an open system file, and is also the entry point that
 * hands mail lists and trigger files to their own undo functions. A file operation is undone as a
 * whole, while a save is undone record by record with a question about conflicts. After either,
 * the database is closed, its working copy deleted and the report left in savedNotice, so that the
 * menu choice run again opens the file with the restored contents.
 */
#include "browser/undo_save.h"

#include "boards/conflict_question.h"
#include "boards/record_undo.h"
#include "boards/record_versions.h"
#include "browser/undo_list_save.h"
#include "browser/undo_trigger.h"
#include "db/file_operation.h"
#include "db/file_operation_undo.h"
#include "db/undo_manifest.h"
#include "platform/cp437.h"
#include "platform/undo_store.h"

namespace dk {

namespace {

// The store is looked for in the file's own directory, and the first match is taken, which relies
// on Entries() listing the newest first.
std::optional<UndoEntry> NewestOf(const std::string& file) {
  UndoStore store;
  if (!store.Open(DirectoryPart(file), false, nullptr)) return std::nullopt;
  for (const UndoEntry& entry : store.Entries()) {
    if (entry.database == StoreNameOf(file)) return entry;
  }
  return std::nullopt;
}

std::string Counted(std::size_t n) {
  return std::to_string(n) + (n == 1 ? std::string(" Datensatz") : std::string(" Datensätze"_cp));
}

// The file opened anew tells what was taken back.
Next Reopen(BrowserSession& state, std::string told) {
  // The copy is deleted only after the database is closed. Left in place, it would still hold the
  // records from before the undo.
  state.db.Close();
  DeleteWorkingCopy(WorkingCopyName(state.config, state.kind()));
  state.savedNotice() = std::move(told);
  return Next::RunMenuChoice;
}

// A sort or an append of the file, taken back as a whole.
std::optional<Next> TakeBackFileOperation(BrowserSession& state, const std::string& file,
                                          const UndoEntry& entry) {
  const FileUndoResult result = UndoFileOperation(file, entry);
  if (!result.done) {
    state.infoNotice = std::string("Nicht zurückgenommen: "_cp) + result.notice;
    return std::nullopt;
  }
  FileManifest manifest;
  std::string told;
  told += "Zurückgenommen: "_cp;
  // With an unreadable manifest the text stops after "Zurückgenommen: "; the undo itself is
  // already done.
  if (ParseFileManifest(entry.manifest, manifest)) told += FileManifestSummary(manifest);
  if (!result.notice.empty()) told += "\n" + result.notice;
  return Reopen(state, std::move(told));
}

}  // namespace

// The order of the checks matters: mail lists and triggers leave before the IsSystemFile test, and
// a kind that fails it returns without a notice.
std::optional<Next> TakeBackNewestSave(BrowserSession& state) {
  const DatabaseKind kind = state.kind();
  if (IsMailList(kind)) return TakeBackNewestListSave(state);
  if (kind == DatabaseKind::kTriggers) return TakeBackNewestTriggerOperation(state);
  if (!IsSystemFile(kind)) return std::nullopt;
  // The working copy's changes would be saved over the records taken back.
  if (!state.db.writes.empty()) {
    state.infoNotice = std::string("Erst speichern: ungespeicherte Änderungen"_cp);
    return std::nullopt;
  }
  // Joined without a separator, so mailboxPath has to end in one.
  const std::string file = state.config.mailboxPath + SystemFileName(kind);
  const std::optional<UndoEntry> entry = NewestOf(file);
  if (!entry) {
    state.infoNotice = std::string("Nichts zurückzunehmen"_cp);
    return std::nullopt;
  }
  // Must come before the record undo, since the manifest of a sort or append describes the whole
  // file, not single records.
  if (IsFileOperation(entry->manifest)) return TakeBackFileOperation(state, file, *entry);
  auto ask = [&](const std::vector<std::int64_t>& records, const std::string& names) {
    return AskWhichVersion(state.console, state, records.size(), "Datensatz", "Datensätze"_cp,
                           names);
  };
  const RecordUndoResult result = UndoRecordOperation(file, *entry, ask);
  if (!result.done) {
    state.infoNotice = std::string("Nicht zurückgenommen: "_cp) + result.notice;
    return std::nullopt;
  }
  RecordManifest manifest;
  // Built by appending: clang 14 crashes on this line as a copy-initialisation.
  std::string told;
  told += "Zurückgenommen: "_cp;
  // The summary brings its own ", " so that the count follows cleanly with or without it: the
  // summary, then "3 Datensätze", then any conflicts after "; ".
  if (ParseManifest(entry->manifest, manifest)) told += ManifestSummary(manifest) + ", ";
  told += Counted(result.restored.size());
  if (!result.conflicts.empty()) told += "; Mailbox-Fassung behalten: " + result.conflictNames;
  if (!result.notice.empty()) told += "\n" + result.notice;
  // The opening of the file that follows tells it.
  state.db.Close();
  DeleteWorkingCopy(WorkingCopyName(state.config, kind));
  state.savedNotice() = std::move(told);
  return Next::RunMenuChoice;
}

}  // namespace dk
