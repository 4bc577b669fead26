/*
 * Walks the tree depth first, each level in the order its names are listed. Every board is opened
 * from its already open parent, while the DOS name is built alongside for the visitor.
 */
#include "boards/board_tree_walk.h"

#include "boards/board_names.h"

namespace dk {

namespace {

void WalkLevel(
    const DirectoryFiles& level, const std::string& levelName, int depth,
    const std::function<void(const std::string& directory, const DirectoryFiles* files)>& visit) {
  const std::vector<std::string>& names = level.names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!IsBoardName(names[i]) || !level.IsDirectory(i)) continue;
    const std::string directory = levelName + "\\" + names[i];
    DirectoryFiles board;
    if (!board.Open(level, i)) {
      visit(directory, nullptr);
      continue;
    }
    visit(directory, &board);
    // Starting at depth 2, a group's boards are walked with depth 1, where the descent ends.
    if (depth > 1) WalkLevel(board, directory, depth - 1, visit);
  }
}

}  // namespace

void ForEachBoardDirectory(
    const std::string& root, int depth,
    const std::function<void(const std::string& directory, const DirectoryFiles* files)>& visit) {
  DirectoryFiles top;
  if (depth > 0 && top.Open(root)) WalkLevel(top, root, depth, visit);
}

}  // namespace dk
