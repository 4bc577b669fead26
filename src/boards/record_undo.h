// Taking back an operation on a user, address or BID file that the undo store keeps: the
// records it changed go back to the bytes its version holds, through the same replace as
// a save, merged with what the mailbox wrote since. Records the mailbox appended since stay;
// a record the mailbox changed since is a conflict and keeps the mailbox's bytes. The undo
// is itself kept as an operation, which can be taken back in turn.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/record_layout.h"
#include "db/record_merge.h"
#include "platform/undo_store.h"

namespace dk {

struct RecordUndoResult {
  bool done = false;  // the file holds the old records now (or held them already)
  std::vector<std::int64_t> restored;
  std::vector<std::int64_t> conflicts;
  // The conflicts for the sysop: "Nr. 5 QA1ABC, Nr. 9 QA1DEF".
  std::string conflictNames;
  // Why it was not taken back, or what the version of the undo says.
  std::string notice;
};

// The kind of record file a store entry is about; none for another file.
std::optional<DatabaseKind> RecordKindOf(const std::string& storeName);

// Decides the records the mailbox changed since the operation (named as in
// RecordUndoResult::conflictNames): kSysop puts them back as well, kMailbox leaves them; none
// takes nothing back.
using UndoConflictQuestion = std::function<std::optional<ConflictChoice>(
    const std::vector<std::int64_t>& records, const std::string& names)>;

// Takes back `entry` on the mailbox file `file`. The caller holds the file's lock. Without
// a question the mailbox's records stay.
RecordUndoResult UndoRecordOperation(const std::string& file, const UndoEntry& entry,
                                     const UndoConflictQuestion& ask = {});

}  // namespace dk
