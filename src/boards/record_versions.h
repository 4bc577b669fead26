// The versions a save of a user, address or BID file keeps in the undo store: the file it
// replaces, with the manifest of the records it changes (db/file_version.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/file_version.h"
#include "db/undo_manifest.h"

namespace dk {

class RecordVersion {
 public:
  // Opens the store beside the mailbox file `file` (made when missing); see
  // FileVersion::Prepare.
  void Prepare(const std::string& file);
  // The version for a replace that makes `changes`; nullptr without a store.
  PendingVersion* Start(RecordOperation operation, int recordLength,
                        std::vector<RecordChange> changes);
  std::optional<FileStamp> StampForLastLook() const { return version_.StampForLastLook(); }
  std::string Finish() { return version_.Finish(); }
  const std::string& refusal() const { return version_.refusal(); }

 private:
  FileVersion version_;
};

}  // namespace dk
