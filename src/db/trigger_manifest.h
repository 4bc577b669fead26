// What one operation on a trigger file of the forward directory changed, as the undo store
// keeps it (platform/undo_store.h): the lines it took out, the lines it wrote in place of
// others, and the lines it added, each with its text. Lines are told by their text, as the
// forwarder rewrites a file while the tool works on it; a line's number only says where it
// stood. A save and an undo keep the replaced file as the entry's version; a forward only
// appends, so its entry is a note without a version.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/undo_store.h"

namespace dk {

enum class TriggerOperation {
  kSave,     // F10
  kUndo,     // an operation taken back
  kForward,  // F9 in a board
};

enum class TriggerEditKind {
  kRemoved,  // `line` of the replaced file, `text` as it was there
  kChanged,  // `line` of the replaced file, `text` as the operation wrote it
  kAdded,    // `line` of the written file, `text` as written
};

struct TriggerEdit {
  TriggerEditKind kind = TriggerEditKind::kRemoved;
  std::size_t line = 0;  // from 0
  std::string text;
  bool operator==(const TriggerEdit&) const = default;
};

struct TriggerManifest {
  TriggerOperation operation = TriggerOperation::kSave;
  LocalTime when;
  std::string file;  // the store name: "FWD+U_DB0ABC.QDV"
  std::vector<TriggerEdit> edits;

  std::size_t Count(TriggerEditKind kind) const;
};

std::string FormatTriggerManifest(const TriggerManifest& manifest);
// False for a text that is no trigger file's manifest (another kind of operation, damage).
bool ParseTriggerManifest(std::string_view text, TriggerManifest& manifest);

// Whether a store name is that of a trigger file ("FWD+...").
bool IsTriggerStoreName(std::string_view storeName);

// One line for the sysop: "F10: 2 Zeilen geändert, 3 gelöscht", "F9: Zeile angefügt:
// QA1AAA/1000001 100", "Zurücknahme: 3 Zeilen zurückgesetzt".
std::string TriggerManifestSummary(const TriggerManifest& manifest);
// An entry of a trigger file for `undo --list`: "22.12.2026 14:30:05  FWD\U_DB0ABC.QDV  F10:
// 2 Zeilen geändert, 3 gelöscht".
std::string DescribedTriggerEntry(const UndoEntry& entry);

// Notes in the store of the mailbox directory `storeDirectory` that a forward appended
// `line` (without its line end) to the trigger file `file`. Empty when it is noted, or where
// the system keeps no versions; else the notice for the sysop.
std::string NoteForwardedLine(const std::string& storeDirectory, const std::string& file,
                              const std::string& line);

}  // namespace dk
