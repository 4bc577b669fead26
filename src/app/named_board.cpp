/*
 * Turns words of the command line into record kinds or board directories, and a board back into
 * the name its list has in the undo store. FindNamedBoard looks for a directory that fits the
 * name, and FindBoardInTrees then accepts it only by the tree it lies in, which also settles the
 * kind. A failed lookup comes back as an empty optional.
 */
#include "app/named_board.h"

#include "boards/board_tree_walk.h"
#include "db/file_version.h"
#include "platform/dos_file.h"
#include "platform/resolved_path.h"

namespace dk {

std::optional<DatabaseKind> NamedRecordFile(std::string_view word) {
  if (word == "users") return DatabaseKind::kUsers;
  if (word == "boxes") return DatabaseKind::kBoxes;
  if (word == "bids") return DatabaseKind::kBids;
  return std::nullopt;
}

std::optional<NamedBoard> FindNamedBoard(const MailboxInit& init, const std::string& name) {
  // A path that is no directory falls through to the lookups below, so "GROUP\BOARD" can still be
  // found under INFOPATH.
  if (name.find_first_of("\\/:") != std::string::npos && IsDirectory(name))
    return NamedBoard{name, DatabaseKind::kUserMail};
  if (IsDirectory(init.userPath + "\\" + name))
    return NamedBoard{init.userPath + "\\" + name, DatabaseKind::kUserMail};
  if (IsDirectory(init.infoPath + "\\" + name))
    return NamedBoard{init.infoPath + "\\" + name, DatabaseKind::kInfoMail};
  std::optional<NamedBoard> found;
  ForEachBoardDirectory(init.infoPath, 1, [&](const std::string& group, const DirectoryFiles*) {
    // The callback cannot stop the walk, so !found keeps the first match when several groups hold
    // a board of this name.
    if (!found && IsDirectory(group + "\\" + name))
      found = NamedBoard{group + "\\" + name, DatabaseKind::kInfoMail};
  });
  return found;
}

std::optional<NamedBoard> FindBoardInTrees(const MailboxInit& init, const std::string& name,
                                           std::string_view* why) {
  // Test the result and not `why`, which reads kBoardNotFound even when a board is returned.
  const std::optional<NamedBoard> named = FindNamedBoard(init, name);
  *why = kBoardNotFound;
  if (!named) return std::nullopt;
  if (IsBelowDirectory(named->directory, init.userPath))
    return NamedBoard{named->directory, DatabaseKind::kUserMail};
  if (IsBelowDirectory(named->directory, init.infoPath))
    return NamedBoard{named->directory, DatabaseKind::kInfoMail};
  *why = kOutsideBoardTrees;
  return std::nullopt;
}

std::optional<std::string> StoreNameOfBoard(const NamedBoard& board, const MailboxInit& init) {
  const std::string& root = board.kind == DatabaseKind::kInfoMail ? init.infoPath : init.userPath;
  const std::optional<std::string> place = PlaceBelowDirectory(board.directory, root);
  if (!place) return std::nullopt;
  return BoardListStoreName(board.kind, *place);
}

}  // namespace dk
