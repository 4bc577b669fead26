/*
 * Lists, forgets or takes back the operations kept in the mailbox's undo store. RunUndoCommand
 * finds the mailbox, opens the store and picks an entry; TakeBack then chooses the handler by the
 * entry's manifest and store name. Handlers for a board's list get the board and its lock through
 * TakeStoredBoard, the others lock the file itself. What stops a handler before the undo is
 * reported with kUndoRefused, an undo that failed or left something behind with kUndoNotAll.
 * Described supplies the text for the listing as well as for the success messages.
 */
#include "app/undo_command.h"

#include <optional>

#include "app/mailbox_init.h"
#include "app/mailbox_owner.h"
#include "app/named_board.h"
#include "app/tool_config.h"
#include "app/trigger_undo_command.h"
#include "app/undo_failure.h"
#include "boards/list_undo.h"
#include "boards/record_undo.h"
#include "boards/record_versions.h"
#include "db/database.h"
#include "db/file_operation.h"
#include "db/file_operation_undo.h"
#include "db/list_manifest.h"
#include "db/trigger_manifest.h"
#include "db/undo_manifest.h"
#include "mailops/import_undo.h"
#include "mailops/purge_manifest.h"
#include "mailops/purge_undo.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/lock_file.h"
#include "platform/undo_store.h"

namespace dk {

namespace {

// "22.12.2026 14:30:05  U\TEST\LIST.QDV  purge: 8 Mails entfernt, 15691 Bytes".
std::string DescribedPurge(const UndoEntry& entry) {
  PurgeManifest manifest;
  // An unreadable manifest still yields a line, so the entry keeps its number in the listing and
  // can be chosen or forgotten.
  if (!ParsePurgeManifest(entry.manifest, manifest))
    return StoreDisplayName(entry.database) + std::string("  unlesbares Manifest"_cp);
  std::string line =
      PurgeTime(manifest) + "  " + StoreDisplayName(entry.database) + "  " + PurgeSummary(manifest);
  if (entry.copied) line += " (Kopie)";
  return line;
}

// "22.12.2026 14:30:05  U\TEST\LIST.QDV  import: 63593V0 (Titel)".
std::string DescribedImport(const UndoEntry& entry) {
  ImportManifest manifest;
  if (!ParseImportManifest(entry.manifest, manifest))
    return StoreDisplayName(entry.database) + std::string("  unlesbares Manifest"_cp);
  return ImportTime(manifest) + "  " + StoreDisplayName(entry.database) + "  " +
         ImportSummary(manifest);
}

// "22.12.2026 14:30:05  USERS.QDV  F10: 3 Datensätze geändert, 37 gelöscht".
std::string Described(const UndoEntry& entry) {
  // Purges and imports are asked for first because their entries are filed under a board list's
  // name, just like a saved list: the name alone would not tell them apart.
  if (IsPurgeEntry(entry)) return DescribedPurge(entry);
  if (IsImportEntry(entry)) return DescribedImport(entry);
  // "22.12.2026 14:30:05  U\TEST\LIST.QDV  F10: 3 Mails geändert, 2 gelöscht".
  if (ListManifest list; ParseListManifest(entry.manifest, list)) {
    // The parse itself is the test here: an entry whose manifest is no list manifest moves on to
    // the next kind.
    return ListManifestTime(list) + "  " + StoreDisplayName(entry.database) + "  " +
           ListManifestSummary(list) + (entry.copied ? " (Kopie)" : "");
  }
  if (IsTriggerStoreName(entry.database)) return DescribedTriggerEntry(entry);
  RecordManifest manifest;
  FileManifest fileManifest;
  if (ParseFileManifest(entry.manifest, fileManifest))
    return FileManifestTime(fileManifest) + "  " + entry.database + "  " +
           FileManifestSummary(fileManifest) + (entry.copied ? " (Kopie)" : "");
  // The record manifest is the last kind tried, so whatever none of the parsers above accepted
  // ends up here as unreadable.
  if (!ParseManifest(entry.manifest, manifest))
    return entry.database + std::string("  unlesbares Manifest"_cp);
  std::string line =
      ManifestTime(manifest) + "  " + entry.database + "  " + ManifestSummary(manifest);
  if (entry.copied) line += " (Kopie)";
  return line;
}

// The purge command derives its store directory with the same expression. The two must stay alike,
// or purges would be kept in a place where undo does not look.
std::string StoreDirectory(const ToolConfig& config) {
  return DirectoryPart(config.mailboxPath + SystemFileName(DatabaseKind::kUsers));
}

// Numbers start at 1 and follow the order of the entries, which is how RunUndoCommand counts them
// too. An empty store is told in words and is no failure.
int List(const std::vector<UndoEntry>& entries, TextOutput& out) {
  if (entries.empty())
    out.WriteLine(std::string("Keine Operation zum Zurücknehmen gespeichert"_cp));
  for (std::size_t i = 0; i < entries.size(); ++i)
    out.WriteLine(std::to_string(i + 1) + "  " + Described(entries[i]));
  return 0;
}

int Forget(UndoStore& store, const std::vector<UndoEntry>& entries, TextOutput& out,
           TextOutput& err) {
  std::size_t dropped = 0;
  // A failed drop does not end the loop, so every entry is tried. With three entries and one
  // failure the output says "2 Versionen verworfen" and the status is kUndoNotAll.
  for (const UndoEntry& entry : entries) dropped += store.Drop(entry) ? 1 : 0;
  out.WriteLine(std::to_string(dropped) + (dropped == 1 ? " Version" : " Versionen") +
                " verworfen");
  return dropped == entries.size() ? 0
                                   : FailUndo(err, kUndoNotAll, "nicht alle Versionen verworfen");
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The board of a list's entry (a save, a purge, an import), found below its tree as the
// store names it, never outside USERPATH and INFOPATH, and its lock taken (the screen holds
// it while the board is open: its work list lives no longer). 0, or the refusal's status.
int TakeStoredBoard(const ToolConfig& config, const UndoEntry& entry, NamedBoard& board,
                    FileLock& lock, TextOutput& err) {
  MailboxInit init;
  if (!ReadMailboxInit(config, init))
    return FailUndo(err, kUndoRefused, "Systemdateien der Mailbox nicht gefunden");
  // The store name is turned back into a tree and a path within it; a name that does not describe
  // a board's list is refused before any directory is looked at.
  const std::optional<BoardListPlace> place = BoardOfListStoreName(entry.database);
  if (!place)
    return FailUndo(err, kUndoRefused, StoreDisplayName(entry.database) + ": Board nicht gefunden");
  const std::string& root = place->tree == DatabaseKind::kInfoMail ? init.infoPath : init.userPath;
  std::string_view why;
  // The path is appended without a separator, so pathInTree has to bring its own. The lookup goes
  // through FindBoardInTrees to check where the directory really lies, since the entry's name is
  // only text.
  const std::optional<NamedBoard> found = FindBoardInTrees(init, root + place->pathInTree, &why);
  // The board must still lie in the tree it was filed under. If it now resolves into the other
  // tree, `why` still holds kBoardNotFound from the lookup, and that is the reason shown.
  if (!found || found->kind != place->tree)
    return FailUndo(err, kUndoRefused, StoreDisplayName(entry.database) + ": " + std::string(why));
  board = *found;
  const std::string list = board.directory + "\\LIST.QDV";
  std::string refused;
  // The lock object belongs to the caller, so the lock outlasts this function and covers the undo
  // that follows. `board` is meant for use only after a return of 0.
  if (!lock.Take(list, &refused)) return FailUndo(err, kUndoRefused, list + ": " + refused);
  return 0;
}

int TakeBackList(const ToolConfig& config, const UndoEntry& entry, TextOutput& out,
                 TextOutput& err) {
  NamedBoard board{};
  FileLock lock;
  // A nonzero value has already been reported by TakeStoredBoard, so it is passed on without
  // another message.
  if (const int refused = TakeStoredBoard(config, entry, board, lock, err)) return refused;
  const std::string list = board.directory + "\\LIST.QDV";
  const ListUndoResult result = UndoListOperation(board.directory, StoreDirectory(config), entry);
  if (!result.done)
    return FailUndo(err, kUndoNotAll,
                    list + std::string(": nicht zurückgenommen: "_cp) + result.notice);
  out.WriteLine(std::string("Zurückgenommen: "_cp) + Described(entry) + " (" +
                std::to_string(result.restored) + (result.restored == 1 ? " Mail" : " Mails") +
                ")");
  if (!result.notice.empty()) err.WriteLine(list + ": " + result.notice);
  // From here on the undo counts as done, and the status only says whether something was left out.
  int status = 0;
  // Prints one line for each group of names that is not empty and raises the status. An undo that
  // restores four mails and meets one conflict thus prints its success line, then the conflict,
  // and returns kUndoNotAll.
  auto name = [&](std::string_view what, const std::vector<std::string>& names) {
    if (names.empty()) return;
    err.WriteLine("depotkeeper undo: " + list + ": " + std::string(what) + Joined(names));
    status = kUndoNotAll;
  };
  name("seither von der Mailbox geändert, nicht zurückgenommen: "_cp, result.conflicts);
  name("seither von der Mailbox entfernt: ", result.removed);
  name("Kopfzeile nicht zurückgenommen: "_cp, result.headsLeft);
  return status;
}

// Zero takes the plural: TakeBackImport prints "0 Maildateien" when no mail file was moved.
std::string Counted(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// A purge taken back on its board (or the taking back of one taken back: a purge again),
// under the board's lock.
int TakeBackPurge(const ToolConfig& config, const UndoEntry& entry, TextOutput& out,
                  TextOutput& err) {
  NamedBoard board{};
  FileLock lock;
  if (const int refused = TakeStoredBoard(config, entry, board, lock, err)) return refused;
  const PurgeUndoResult result = UndoPurgeOperation(StoreDirectory(config), board.directory, entry);
  if (!result.done)
    return FailUndo(err, kUndoNotAll,
                    board.directory + std::string(": nicht zurückgenommen: "_cp) + result.notice);
  out.WriteLine(std::string("Zurückgenommen: "_cp) + Described(entry) + " (" +
                Counted(result.linesBack, "Zeile", "Zeilen") + ", " +
                Counted(result.filesMoved, "Maildatei", "Maildateien") + ")");
  if (!result.notice.empty()) err.WriteLine(board.directory + ": " + result.notice);
  // Mails whose name is in use again are a partial result: the success line is already out, and
  // the names that follow explain the status kUndoNotAll.
  if (result.taken.empty()) return 0;
  std::string names;
  for (const std::string& name : result.taken) names += (names.empty() ? "" : ", ") + name;
  return FailUndo(
      err, kUndoNotAll,
      board.directory + ": Name seither vergeben, Mail bleibt im Undo-Verzeichnis: " + names);
}

// An import taken back on its board, under the board's lock: its line purged, its mail
// file into the store.
int TakeBackImport(const ToolConfig& config, const UndoEntry& entry, TextOutput& out,
                   TextOutput& err) {
  NamedBoard board{};
  FileLock lock;
  if (const int refused = TakeStoredBoard(config, entry, board, lock, err)) return refused;
  const ImportUndoResult result =
      UndoImportOperation(StoreDirectory(config), board.directory, entry);
  // Asked before `done`, so that an import with nothing left to take back ends with 0 and not as a
  // failure.
  if (result.nothingToDo) {
    out.WriteLine("Nichts zu tun: " + Described(entry));
    return 0;
  }
  if (!result.done)
    return FailUndo(err, kUndoNotAll,
                    board.directory + std::string(": nicht zurückgenommen: "_cp) + result.notice);
  out.WriteLine(std::string("Zurückgenommen: "_cp) + Described(entry) + " (1 Zeile, " +
                Counted(result.fileMoved ? 1 : 0, "Maildatei", "Maildateien") + ")");
  // The notice adds detail to an undo that succeeded; the status stays 0.
  if (!result.notice.empty()) err.WriteLine(board.directory + ": " + result.notice);
  return 0;
}

// A sort or an append of a file of the mailbox directory.
int TakeBackFileOperation(const ToolConfig& config, const UndoEntry& entry, TextOutput& out,
                          TextOutput& err) {
  // A sort or an append keeps files of the mailbox directory only: one name, no parts.
  if (entry.database.find('+') != std::string::npos)
    return FailUndo(err, kUndoRefused,
                    entry.database + std::string(" wird nicht zurückgenommen"_cp));
  const std::string file = config.mailboxPath + entry.database;
  // The kind may be missing here, unlike in TakeBack: a file that is no record file has no working
  // copy to look for, and its undo goes ahead.
  const std::optional<DatabaseKind> kind = RecordKindOf(entry.database);
  if (kind && NameTaken(WorkingCopyName(config, *kind)))
    return FailUndo(
        err, kUndoRefused,
        file + ": Arbeitskopie " + WorkingCopyName(config, *kind) + " vorhanden, erst speichern");
  // Taken after the working copy check and before the file is touched, and held until the function
  // returns.
  FileLock lock;
  std::string refused;
  if (!lock.Take(file, &refused)) return FailUndo(err, kUndoRefused, file + ": " + refused);
  const FileUndoResult result = UndoFileOperation(file, entry);
  if (!result.done)
    return FailUndo(err, kUndoNotAll,
                    file + std::string(": Nicht zurückgenommen: "_cp) + result.notice);
  out.WriteLine(std::string("Zurückgenommen: "_cp) + Described(entry));
  if (!result.notice.empty()) err.WriteLine(file + ": " + result.notice);
  return 0;
}

int TakeBack(const ToolConfig& config, const UndoEntry& entry, TextOutput& out, TextOutput& err) {
  // The order of these tests matters. Purges and imports also have a list's store name, so testing
  // BoardOfListStoreName first would send them to TakeBackList. Likewise a sorted or appended
  // record file has a record kind, so IsFileOperation has to be asked before the record code
  // below.
  if (IsPurgeEntry(entry)) return TakeBackPurge(config, entry, out, err);
  if (IsImportEntry(entry)) return TakeBackImport(config, entry, out, err);
  if (IsTriggerStoreName(entry.database)) return TakeBackTriggerOperation(config, entry, out, err);
  if (IsFileOperation(entry.manifest)) return TakeBackFileOperation(config, entry, out, err);
  if (BoardOfListStoreName(entry.database)) return TakeBackList(config, entry, out, err);
  const std::optional<DatabaseKind> kind = RecordKindOf(entry.database);
  // What is left must be a record file with changed records; any other name is refused before a
  // path is built from it.
  if (!kind)
    return FailUndo(err, kUndoRefused,
                    entry.database + std::string(" wird nicht zurückgenommen"_cp));
  const std::string file = config.mailboxPath + SystemFileName(*kind);
  // The changes in a working copy would be saved over the old records later.
  const std::string copy = WorkingCopyName(config, *kind);
  // Refusing here leaves the entry in the store, so the same undo can be run again once the
  // working copy has been saved.
  if (NameTaken(copy))
    return FailUndo(err, kUndoRefused,
                    file + ": Arbeitskopie " + copy + " vorhanden, erst speichern");
  FileLock lock;
  std::string refused;
  if (!lock.Take(file, &refused)) return FailUndo(err, kUndoRefused, file + ": " + refused);
  const RecordUndoResult result = UndoRecordOperation(file, entry);
  if (!result.done)
    return FailUndo(err, kUndoNotAll,
                    file + std::string(": nicht zurückgenommen: "_cp) + result.notice);
  out.WriteLine(std::string("Zurückgenommen: "_cp) + Described(entry) + " (" +
                std::to_string(result.restored.size()) +
                (result.restored.size() == 1 ? " Datensatz" : std::string(" Datensätze"_cp)) + ")");
  if (!result.notice.empty()) err.WriteLine(file + ": " + result.notice);
  // Records changed since then keep their present contents. The others are restored and counted
  // above, so both a success line and a failure can appear for one entry.
  if (result.conflicts.empty()) return 0;
  return FailUndo(err, kUndoNotAll,
                  file +
                      std::string(": seither von der Mailbox geändert, nicht zurückgenommen: "_cp) +
                      result.conflictNames);
}

}  // namespace

// The steps depend on each other: the directory changes first because the settings file is looked
// up in the current one, and the settings must be read before the store's place can be derived
// from the mailbox path.
int RunUndoCommand(const CommandLine& line, TextOutput& out, TextOutput& err) {
  if (!line.operands.empty() && !ChangeDirectory(line.operands[0]))
    return FailUndo(err, kUndoRefused, "Verzeichnis " + line.operands[0] + " nicht gefunden");
  if (!FileExists(kToolConfigFile))
    return FailUndo(err, kUndoRefused, std::string(kToolConfigFile) + " nicht gefunden");
  ToolConfig config;
  // Declared here and not in an inner block, so the settings file handed to StartOnMailbox stays
  // held until the command ends.
  HeldFile configFile;
  const OwnerStart start = StartOnMailbox(config, configFile);
  if (!start.refusal.empty()) return FailUndo(err, kUndoRefused, start.refusal);
  UndoStore store;
  std::string why;
  if (!store.Open(StoreDirectory(config), false, &why)) {
    // No store yet: nothing was kept.
    if (line.undo != UndoAction::kTakeBack) return List({}, out);
    // An empty `why` means that opening gave no reason, which is told as nothing to take back;
    // otherwise the reason itself is shown.
    return FailUndo(err, kUndoNotAll, why.empty() ? std::string("nichts zurückzunehmen"_cp) : why);
  }
  const std::vector<UndoEntry> entries = store.Entries();
  if (line.undo == UndoAction::kList) return List(entries, out);
  if (line.undo == UndoAction::kForget) return Forget(store, entries, out, err);
  // Without this test an empty store would reach the range check below and be refused with "keine
  // Operation Nr. 1".
  if (entries.empty()) return FailUndo(err, kUndoNotAll, std::string("nichts zurückzunehmen"_cp));
  // Zero selects the first entry, as 1 does. With three entries, 0 and 1 give entries[0], 3 gives
  // entries[2], and 4 is refused.
  const std::uint64_t number = line.undoNumber == 0 ? 1 : line.undoNumber;
  if (number > entries.size())
    return FailUndo(err, kUndoRefused, "keine Operation Nr. " + std::to_string(number));
  // The number lies between 1 and the size by now, so the subtraction cannot wrap and the index is
  // in range.
  return TakeBack(config, entries[number - 1], out, err);
}

}  // namespace dk
