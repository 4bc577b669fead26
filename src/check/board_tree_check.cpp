#include "check/board_tree_check.h"

#include "boards/board_names.h"
#include "check/board_check.h"
#include "platform/directory_files.h"

namespace dk {

namespace {

void CheckLevel(const DirectoryFiles& level, const std::string& levelName, int depth,
                CheckReport& report) {
  const std::vector<std::string>& names = level.names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!IsBoardName(names[i]) || !level.IsDirectory(i)) continue;
    const std::string directory = levelName + "\\" + names[i];
    DirectoryFiles board;
    if (!board.Open(level, i)) {
      report.Add(directory, "Verzeichnis nicht lesbar");
      continue;
    }
    CheckBoardDirectory(board, directory, report);
    if (depth > 1) CheckLevel(board, directory, depth - 1, report);
  }
}

}  // namespace

void CheckBoardTree(const std::string& root, int depth, CheckReport& report) {
  DirectoryFiles top;
  if (top.Open(root)) CheckLevel(top, root, depth, report);
}

}  // namespace dk
