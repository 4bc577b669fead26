// The version a replace of a mailbox file keeps in the undo store (platform/undo_store.h):
// the file it replaces, with the text of what the replace changes beside it. The store
// lies in the mailbox directory and keeps the last kKeptOperations operations of each
// file, and its versions within kStoreShare of the free space plus their own; the oldest
// go first. A version that cannot be kept never stops the replace: it goes on and says so.
//
// Each file is filed in the store under a name of its own (see the *StoreName functions):
// a file of the mailbox directory under its name in capitals, a board's list and a trigger
// file under their place in the tree, the parts joined by '+', which no DOS name holds.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "db/record_layout.h"
#include "platform/file_stamp.h"
#include "platform/undo_store.h"

namespace dk {

inline constexpr std::size_t kKeptOperations = 10;
inline constexpr double kStoreShare = 0.10;

// The DOS name of the directory a file lies in ("" for a bare name).
std::string DirectoryPart(const std::string& dosFile);
// The name the store files a file of the mailbox directory under: its last component in
// capitals ("USERS.QDV").
std::string StoreNameOf(const std::string& dosFile);
// A board's list: the tree's letter ('U' user mail, 'I' info mail) and the board's path
// in its tree, in capitals: "U+TEST+SUB+LIST.QDV" for TEST\SUB of the user mail tree.
std::string BoardListStoreName(DatabaseKind tree, std::string_view boardInTree);
// The board a list's store name is of: its tree and its path in the tree, each part led
// by '\' ("\TEST\SUB"); none for a name that is no board list's or holds a part that is
// no plain DOS name (so a name in the store never leads out of its tree).
struct BoardListPlace {
  DatabaseKind tree = DatabaseKind::kUserMail;
  std::string pathInTree;
};
std::optional<BoardListPlace> BoardOfListStoreName(std::string_view storeName);
// A trigger file of the forward directory: "FWD+U_DB0ABC.QDV".
std::string TriggerStoreName(std::string_view triggerFile);
// The store name for the sysop: "U\TEST\SUB\LIST.QDV".
std::string StoreDisplayName(std::string_view storeName);

class FileVersion {
 public:
  // Opens the store of the mailbox directory `storeDirectory` (made when missing) for the
  // file `file`, filed as `storeName`, and drops what a replace that ended between its
  // version and its rename left: then the file has one name again before the identity
  // guard looks at it. Before anything of the replace.
  void Prepare(const std::string& storeDirectory, std::string storeName, std::string file);
  // The version for a replace described by `manifest`; nullptr without a store.
  PendingVersion* Start(std::string manifest);
  // The stamp the last look compares (PendingVersion::WithoutOwnLink).
  std::optional<FileStamp> StampForLastLook() const;
  // After the replace: drops the oldest entries beyond the limits. The notice for the
  // sysop: empty when the version is kept as a link.
  std::string Finish();
  // The store could not be opened: why.
  const std::string& refusal() const { return refusal_; }
  const std::string& storeName() const { return storeName_; }
  UndoStore& store() { return store_; }

 private:
  std::string file_;
  std::string storeName_;
  UndoStore store_;
  std::string refusal_;
  std::unique_ptr<PendingVersion> pending_;
};

}  // namespace dk
