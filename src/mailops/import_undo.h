// What an import keeps in the undo store of the mailbox directory (platform/undo_store.h):
// a note without a version, filed under the board's list, naming the mail file it wrote
// and the list line it appended. Taking an import back is a purge of exactly that line,
// its mail file moving into the store, kept as a purge is kept, so that taking that back
// in turn puts line and file back as a purge's undo does.
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/undo_store.h"

namespace dk {

struct ImportManifest {
  LocalTime when;
  std::string file;      // the list's store name: "U+TEST+LIST.QDV"
  std::string mailFile;  // the mail file the import wrote: "63593V0"
  std::string line;      // the list line it appended (128 bytes)
};

std::string FormatImportManifest(const ImportManifest& manifest);
// False for a text that is no import's manifest.
bool ParseImportManifest(std::string_view text, ImportManifest& manifest);
bool IsImportEntry(const UndoEntry& entry);

// "import: 63593V0 (Titel)".
std::string ImportSummary(const ImportManifest& manifest);
// "22.12.2026 14:30:05".
std::string ImportTime(const ImportManifest& manifest);

// Notes the import of `mailFile` with its list line `line` in the board whose list is
// `listFile`, filed as `storeName` in the store of the mailbox directory `storeDirectory`.
// Gives what the sysop is to be told: empty when noted or where the system keeps no
// versions, else that none was kept and why. Never stops the import.
std::string NoteImport(const std::string& storeDirectory, const std::string& storeName,
                       const std::string& listFile, const std::string& mailFile,
                       const std::string& line);

struct ImportUndoResult {
  bool done = false;         // the line is out (or nothing was left to do)
  bool nothingToDo = false;  // the mailbox took out line and file already
  bool fileMoved = false;    // the mail file went into the store
  // The mail file whose line the mailbox changed since (it stays), or whose file stays in
  // the board though its line is gone.
  std::string left;
  std::string notice;  // why not, or what the version of the undo says
};

// Takes back `entry` (IsImportEntry) on the board in `boardDirectory`: the line goes where
// it still stands as the import wrote it, found by its mail file, through the purge's
// replace with a last look, and the mail file moves into the new entry. The caller holds
// the list's lock.
ImportUndoResult UndoImportOperation(const std::string& storeDirectory,
                                     const std::string& boardDirectory, const UndoEntry& entry);

}  // namespace dk
