#include "check/board_tree_check.h"

#include "boards/board_tree_walk.h"
#include "check/board_check.h"

namespace dk {

void CheckBoardTree(const std::string& root, int depth, CheckReport& report) {
  ForEachBoardDirectory(root, depth,
                        [&](const std::string& directory, const DirectoryFiles* files) {
                          if (files) {
                            CheckBoardDirectory(*files, directory, report);
                          } else {
                            report.Add(directory, "Verzeichnis nicht lesbar");
                          }
                        });
}

}  // namespace dk
