#include "check/board_tree_check.h"

#include <vector>

#include "boards/board_tree_walk.h"
#include "check/board_check.h"
#include "platform/dos_file.h"

namespace dk {

void CheckBoardTree(const std::string& root, int depth, CheckReport& report) {
  // A root that is there but cannot be listed hides every board below it; one that is not
  // there is the init file's finding.
  if (std::vector<std::string> names; IsDirectory(root) && !ListDirectory(root, names)) {
    report.Add(root, "Verzeichnis nicht lesbar");
    return;
  }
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
