#include "app/named_board.h"

#include "boards/board_tree_walk.h"
#include "platform/dos_file.h"

namespace dk {

std::optional<DatabaseKind> NamedRecordFile(std::string_view word) {
  if (word == "users") return kUsers;
  if (word == "boxes") return kBoxes;
  if (word == "bids") return kBids;
  return std::nullopt;
}

std::optional<NamedBoard> FindNamedBoard(const MailboxInit& init, const std::string& name) {
  if (name.find_first_of("\\/:") != std::string::npos && IsDirectory(name))
    return NamedBoard{name, kUserMail};
  if (IsDirectory(init.userPath + "\\" + name))
    return NamedBoard{init.userPath + "\\" + name, kUserMail};
  if (IsDirectory(init.infoPath + "\\" + name))
    return NamedBoard{init.infoPath + "\\" + name, kInfoMail};
  std::optional<NamedBoard> found;
  ForEachBoardDirectory(init.infoPath, 1, [&](const std::string& group, const DirectoryFiles*) {
    if (!found && IsDirectory(group + "\\" + name))
      found = NamedBoard{group + "\\" + name, kInfoMail};
  });
  return found;
}

}  // namespace dk
