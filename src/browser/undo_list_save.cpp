/*
 * Finds the newest stored operation on the open board's list and has it undone.
 * TakeBackNewestListSave first turns away the cases in which nothing may be taken back, then looks
 * the entry up by the board's store name and passes it to the purge, import or list undo according
 * to its kind. When an undo refuses, its reason goes into infoNotice and the browser stays on the
 * board. When it succeeds, a German report is built from the entry's manifest and the undo's
 * result, and Rescan carries it over to the next scan in savedNotice.
 */
#include "browser/undo_list_save.h"

#include "boards/conflict_question.h"
#include "boards/list_undo.h"
#include "boards/list_version.h"
#include "db/file_version.h"
#include "db/list_manifest.h"
#include "mailops/import_undo.h"
#include "mailops/purge_undo.h"
#include "platform/cp437.h"
#include "platform/undo_store.h"

namespace dk {

namespace {

// The first entry with a matching store name wins, so this gives the newest one only as long as
// Entries() lists the newest first. A store that does not open gives the same empty result as a
// store without a match, and the caller reports both as nothing to take back.
std::optional<UndoEntry> NewestOf(const std::string& storeDirectory, const std::string& storeName) {
  UndoStore store;
  if (!store.Open(storeDirectory, false, nullptr)) return std::nullopt;
  for (const UndoEntry& entry : store.Entries()) {
    if (entry.database == storeName) return entry;
  }
  return std::nullopt;
}

// Singular for exactly 1 only: 0 gives "0 Mails", 1 gives "1 Mail".
std::string Counted(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " Mail" : " Mails");
}

// The board scanned anew shows the list as it is now, and tells `told`.
Next Rescan(BrowserSession& state, std::string told) {
  // Marks, current record and top record refer to the rows as they stood before the undo, so they
  // are reset together with closing the database; kept, they could point at other mails or past
  // the end of the new list.
  state.db.Close();
  state.DropMarks();
  state.currentRecord() = 0;
  state.topRecord() = 0;
  state.savedNotice() = std::move(told);
  return Next::RunMenuChoice;
}

// What was taken back on row 24; what was left, and what the undo's version says, below.
std::string Told(const UndoEntry& entry, const ListUndoResult& result) {
  std::string told;
  told += "Zurückgenommen: "_cp;
  // A manifest that cannot be parsed costs only the summary; the count of restored mails is still
  // told.
  if (ListManifest manifest; ParseListManifest(entry.manifest, manifest))
    told += ListManifestSummary(manifest) + " ";
  told += "(" + Counted(result.restored) + std::string(" zurückgesetzt)"_cp);
  std::string left;
  // Appends one group to `left` and skips an empty one, with "; " only between groups. With no
  // conflicts, one removed mail and a notice, the result is "entfernt: ", the name, "; " and the
  // notice.
  auto add = [&](std::string_view what, const std::vector<std::string>& names) {
    if (!names.empty()) left += (left.empty() ? "" : "; ") + std::string(what) + NamedMails(names);
  };
  add("Mailbox-Fassung behalten: ", result.conflicts);
  add("entfernt: ", result.removed);
  add("Kopfzeile belassen: ", result.headsLeft);
  if (!result.notice.empty()) left += (left.empty() ? "" : "; ") + result.notice;
  return left.empty() ? told : told + "\n" + left;
}

// A purge is the board's operation too: taken back as `depotkeeper undo` takes it back.
std::optional<std::string> TakeBackPurge(BrowserSession& state, const std::string& storeDirectory,
                                         const UndoEntry& entry) {
  // The undo has done its work by the time it returns; what follows only puts the result into
  // words. An empty return tells the caller that infoNotice already holds the reason.
  const PurgeUndoResult result =
      UndoPurgeOperation(storeDirectory, state.board().scanRoot(), entry);
  if (!result.done) {
    state.infoNotice = std::string("Nicht zurückgenommen: "_cp) + result.notice;
    return std::nullopt;
  }
  std::string told;
  told += "Zurückgenommen: "_cp;
  if (PurgeManifest manifest; ParsePurgeManifest(entry.manifest, manifest))
    told += PurgeSummary(manifest) + " ";
  // Each count picks its own singular or plural: 1 line and 2 files give "(1 Zeile, 2
  // Maildateien)".
  told += "(" + std::to_string(result.linesBack) +
          (result.linesBack == 1 ? " Zeile, " : " Zeilen, ") + std::to_string(result.filesMoved) +
          (result.filesMoved == 1 ? " Maildatei)" : " Maildateien)");
  std::string left;
  if (!result.taken.empty()) left = "Name seither vergeben: " + NamedMails(result.taken);
  if (!result.notice.empty()) left += (left.empty() ? "" : "; ") + result.notice;
  return left.empty() ? told : told + "\n" + left;
}

// An import too: its line taken out again, its mail file into the store.
std::optional<std::string> TakeBackImport(BrowserSession& state, const std::string& storeDirectory,
                                          const UndoEntry& entry) {
  const ImportUndoResult result =
      UndoImportOperation(storeDirectory, state.board().scanRoot(), entry);
  if (!result.done) {
    state.infoNotice = std::string("Nicht zurückgenommen: "_cp) + result.notice;
    return std::nullopt;
  }
  std::string told;
  // An import undo that found nothing to do still counts as done, so it gives a text and the
  // caller scans the board again as after a real one.
  told += result.nothingToDo ? "Nichts zu tun: " : "Zurückgenommen: "_cp;
  if (ImportManifest manifest; ParseImportManifest(entry.manifest, manifest))
    told += ImportSummary(manifest);
  std::string left = result.left.empty() ? "" : "belassen: " + result.left;
  if (!result.notice.empty()) left += (left.empty() ? "" : "; ") + result.notice;
  return left.empty() ? told : told + "\n" + left;
}

}  // namespace

std::optional<Next> TakeBackNewestListSave(BrowserSession& state) {
  // The top of a tree lists boards: it has no list of its own to take back.
  if (state.board().depth() == 0) return std::nullopt;
  // The sysop's changes in the work list would be saved over the lines taken back.
  if (!state.db.writes.empty()) {
    state.infoNotice = std::string("Erst speichern: ungespeicherte Änderungen"_cp);
    return std::nullopt;
  }
  const std::string storeDirectory = MailboxStoreDirectory(state.config);
  // The name built from kind and sub-path picks out the entries of this board, so operations on
  // other lists in the same store are passed over.
  const std::optional<UndoEntry> entry =
      NewestOf(storeDirectory, BoardListStoreName(state.kind(), state.board().subPath()));
  if (!entry) {
    state.infoNotice = std::string("Nichts zurückzunehmen"_cp);
    return std::nullopt;
  }
  // Purges and imports have undo functions of their own that take no question callback; the
  // remaining entries go to UndoListOperation below.
  if (IsPurgeEntry(*entry) || IsImportEntry(*entry)) {
    std::optional<std::string> told = IsPurgeEntry(*entry)
                                          ? TakeBackPurge(state, storeDirectory, *entry)
                                          : TakeBackImport(state, storeDirectory, *entry);
    if (!told) {
      state.redrawRequested = true;
      return std::nullopt;
    }
    return Rescan(state, std::move(*told));
  }
  // Called back by UndoListOperation with the mails whose version has to be chosen. It captures
  // `state` by reference and is valid only during this call.
  auto ask = [&](const std::vector<std::string>& names) {
    return AskWhichVersion(state.console, state, names.size(), "Mail", "Mails", NamedMails(names));
  };
  const ListUndoResult result =
      UndoListOperation(state.board().scanRoot(), storeDirectory, *entry, ask);
  if (!result.done) {
    state.infoNotice = std::string("Nicht zurückgenommen: "_cp) + result.notice;
    state.redrawRequested = true;
    return std::nullopt;
  }
  return Rescan(state, Told(*entry, result));
}

}  // namespace dk
