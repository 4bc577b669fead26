// What one operation on a user, address or BID file changed, as the undo store keeps it
// beside the version of the file (platform/undo_store.h): which records, and a hash of
// what the operation wrote into each, so that taking it back can tell a record the
// mailbox has changed since from one it has not. The old bytes are the version's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/record_merge.h"
#include "platform/clock.h"

namespace dk {

enum class RecordOperation {
  kSave,  // F10
  kUndo,  // an operation taken back
};

struct RecordChange {
  std::int64_t number = 0;
  std::uint64_t writtenHash = 0;  // of the record as the operation wrote it
  bool erased = false;            // the operation erased it
};

struct RecordManifest {
  RecordOperation operation = RecordOperation::kSave;
  LocalTime when;
  std::string file;  // the file's name in capitals: "USERS.QDV"
  int recordLength = 0;
  std::vector<RecordChange> changes;  // ascending

  std::size_t Erased() const;
};

std::string FormatManifest(const RecordManifest& manifest);
// False for a text that is no record file's manifest (another kind of operation, damage).
bool ParseManifest(std::string_view text, RecordManifest& manifest);

// One line for the sysop: "F10: 3 Datensätze geändert, 37 gelöscht".
std::string ManifestSummary(const RecordManifest& manifest);
// "22.12.2026 14:30:05".
std::string ManifestTime(const RecordManifest& manifest);

// The records among `candidates` (ascending) whose bytes in `written` differ from those
// in `old`: what a replace of `old` by `written` changes. A record erased (its key emptied)
// counts as erased. False on a read error.
bool CollectRecordChanges(DatabaseKind kind, int recordLength,
                          const std::vector<std::int64_t>& candidates, const ByteSource& old,
                          const ByteSource& written, std::vector<RecordChange>& changes);

// Taking an operation back: which records go back to the version's bytes, and which the
// mailbox has changed since (left as the mailbox has them).
enum class UndoOutcome {
  kUndo,
  kShorter,  // the file no longer holds every record the operation changed
  kReadFailed,
};

struct RecordUndoPlan {
  UndoOutcome outcome = UndoOutcome::kUndo;
  std::vector<std::int64_t> restore;    // ascending
  std::vector<std::int64_t> conflicts;  // the mailbox changed them since
  std::vector<std::int64_t> unchanged;  // already as they were before the operation
};

RecordUndoPlan PlanRecordUndo(const RecordManifest& manifest, const ByteSource& version,
                              const ByteSource& now);

// Writes the file as it is now with each record of the plan put back to the version's
// bytes; what the mailbox appended since stays at the end. `undone` gets the manifest of
// the undo itself. False on a read or write error.
[[nodiscard]] bool WriteUndoneRecords(const RecordManifest& manifest, const RecordUndoPlan& plan,
                                      const ByteSource& version, const ByteSource& now,
                                      ByteSink& out, std::vector<RecordChange>& undone);

}  // namespace dk
