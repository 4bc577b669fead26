// Taking back a sort or an append that the undo store keeps (db/file_operation.h), through
// the same replace as every save, with its last look for the mailbox's writes; the taking
// back is itself kept as an operation, with the file it replaces as its version.
//
// A sort, and a taking back, go back only while the file is wholly as they left it: the
// version takes its place. An append goes back while each run of its bytes is still there as
// written: a text file loses exactly those bytes, and what the mailbox wrote after them
// stays. In a file of records the mailbox knows its records by number, so the runs at the
// file's end are cut off and a run the mailbox appended records after is erased in place,
// record by record as the Delete key erases them: the records after it keep their numbers.
#pragma once

#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/undo_store.h"

namespace dk {

inline constexpr std::string_view kChangedSince = "Datei seither geändert"_cp;

struct FileUndoResult {
  bool done = false;
  // Why it was not taken back (kChangedSince among others); once done, what the version of
  // the taking back says (empty when kept as a link).
  std::string notice;
};

// Whether `manifest` is that of a sort, an append or their taking back.
bool IsFileOperation(std::string_view manifest);

// Takes back `entry` on the file `file`, which the caller has locked.
FileUndoResult UndoFileOperation(const std::string& file, const UndoEntry& entry);

}  // namespace dk
