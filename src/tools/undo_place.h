// What the sort and the append keep in the undo store of the mailbox directory
// (db/file_version.h, db/file_operation.h), so that `depotkeeper undo` can take them back.
// Only a file that lies in the mailbox directory is kept, filed under its name; a file
// elsewhere, or any file when no mailbox directory is known (no DPKR.CFG), is not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/file_operation.h"
#include "db/file_version.h"

namespace dk {

// The mailbox directory whose store takes the files that lie in it; none: nothing is kept.
using UndoPlace = std::optional<std::string>;

// Whether the operation on `dosFile` is kept in the store of `place`.
bool KeptInStore(const UndoPlace& place, std::string_view dosFile);

// The version a sort keeps of the file it replaces, with the length and hash of the sorted
// file as its manifest (db/file_operation.h).
class SortVersion {
 public:
  // Opens the store for `dosFile` before the sort reads it; false when nothing is kept.
  bool Prepare(const UndoPlace& place, std::string_view dosFile);
  // For the replace that puts `sortedDosName` in place of the file; nullptr (and no
  // version) when the sorted file cannot be read or nothing is kept.
  PendingVersion* Start(std::string_view sortedDosName, std::uint64_t recordSize);
  // The stamp the last look compares: the tool's own link is no write.
  std::optional<FileStamp> StampForLastLook(std::string_view dosFile) const;
  // What the sysop is told: empty when the sort replaced nothing or kept its version as a
  // link.
  std::string Finish();

 private:
  FileVersion version_;
  bool prepared_ = false;
  bool started_ = false;
};

// Notes the bytes an append added to `target`, each run with its hash. Gives what the sysop
// is to be told: empty when noted or not kept at all, else that no note was kept and why.
std::string NoteAppend(const UndoPlace& place, std::string_view target, std::uint64_t recordSize,
                       const std::vector<WrittenBytes>& written);

}  // namespace dk
