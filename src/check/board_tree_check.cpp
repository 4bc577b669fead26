#include "check/board_tree_check.h"

#include <vector>

#include "boards/board_names.h"
#include "check/board_check.h"
#include "platform/dos_file.h"

namespace dk {

void CheckBoardTree(const std::string& root, int depth, CheckReport& report) {
  std::vector<std::string> names;
  if (depth <= 0 || !ListDirectory(root, names)) return;
  for (const std::string& name : names) {
    if (!IsBoardName(name)) continue;
    const std::string directory = root + "\\" + name;
    if (!IsDirectory(directory)) continue;
    CheckBoardDirectory(directory, report);
    CheckBoardTree(directory, depth - 1, report);
  }
}

}  // namespace dk
