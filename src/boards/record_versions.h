// The versions a save of a user, address or BID file keeps in the undo store: the file it
// replaces, with the manifest of the records it changes. The store keeps the last
// kKeptOperations operations of each file, and its versions within kStoreShare of the
// free space plus their own; the oldest go first. A version that cannot be kept never
// stops the save: the save goes on and says so.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/undo_manifest.h"
#include "platform/file_stamp.h"
#include "platform/undo_store.h"

namespace dk {

inline constexpr std::size_t kKeptOperations = 10;
inline constexpr double kStoreShare = 0.10;

// The DOS name of the directory a file lies in ("" for a bare name).
std::string DirectoryPart(const std::string& dosFile);
// The name the store files a file's entries under: its last component in capitals.
std::string StoreNameOf(const std::string& dosFile);

class RecordVersion {
 public:
  // Opens the store beside the mailbox file `file` (made when missing) and drops what a
  // save that ended between its version and its rename left: then the file has one name
  // again before the identity guard looks at it. Before anything of the replace.
  void Prepare(const std::string& file);
  // The version for a replace that makes `changes`; nullptr without a store.
  PendingVersion* Start(RecordOperation operation, int recordLength,
                        std::vector<RecordChange> changes);
  // The stamp the last look compares (PendingVersion::WithoutOwnLink).
  std::optional<FileStamp> StampForLastLook() const;
  // After the replace: drops the oldest entries beyond the limits. The notice for the
  // sysop: empty when the version is kept as a link.
  std::string Finish();
  // The store could not be opened: why.
  const std::string& refusal() const { return refusal_; }

 private:
  std::string file_;
  UndoStore store_;
  std::string refusal_;
  std::unique_ptr<PendingVersion> pending_;
};

}  // namespace dk
