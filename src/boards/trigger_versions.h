// The versions a save or an undo of a trigger file keeps in the undo store: the file it
// replaces, with the lines it took out, changed and added (db/trigger_manifest.h), filed
// under the file's place in the forward directory (db/file_version.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "boards/trigger_merge.h"
#include "db/file_version.h"
#include "db/trigger_manifest.h"
#include "platform/file_stamp.h"
#include "platform/replace_unless_changed.h"

namespace dk {

// The mailbox directory, whose store keeps the versions of a trigger file: the forward
// directory FWD lies in it.
std::string TriggerStoreDirectory(const std::string& triggerFile);

// What replacing the lines `now` by the merge's lines changes.
std::vector<TriggerEdit> EditsOfMerge(const std::vector<std::string>& now,
                                      const TriggerMerge& merge);

class TriggerVersion {
 public:
  // Opens the store of the trigger file `file`; see FileVersion::Prepare.
  void Prepare(const std::string& file);
  // The version for a replace that makes `edits`; nullptr without a store.
  PendingVersion* Start(TriggerOperation operation, std::vector<TriggerEdit> edits);
  std::optional<FileStamp> StampForLastLook() const { return version_.StampForLastLook(); }
  std::string Finish() { return version_.Finish(); }
  // An operation that replaced no file (it made the file anew) kept as a note of `edits`,
  // after it: empty when it is kept or the system keeps no versions, else the notice.
  std::string Note(TriggerOperation operation, std::vector<TriggerEdit> edits);

 private:
  FileVersion version_;
};

// Puts `text` in the place of the trigger file `file`, keeping `pending` (may be null) as
// its version, when the last look finds the file as it was at `before`: the version's own
// link is no write of the forwarder's. A file left without lines is deleted, once its
// version is kept: it is emptied through the replace first.
[[nodiscard]] ReplaceOutcome ReplaceTriggerText(const std::string& file, const std::string& text,
                                                TriggerVersion& version, PendingVersion* pending,
                                                const std::optional<FileStamp>& before,
                                                std::string* err);

}  // namespace dk
