// Puts the run's board level where a test needs it: by the steps the browser takes through
// the tree, and by the operation the board scan records its findings with.
#pragma once

#include <algorithm>
#include <string>
#include <utility>

#include "core/run_records.h"

namespace dk::testing {

// From the top of the tree into each name of `subPath` ("\\TECH\\LINUX") in turn.
inline void EnterPath(BoardLevel& level, const std::string& subPath) {
  level.StartAtTop();
  level.ClearSubPath();
  for (std::size_t start = 1; start <= subPath.size();) {
    const std::size_t end = std::min(subPath.find('\\', start), subPath.size());
    level.Enter(subPath.substr(start, end - start));
    start = end + 1;
  }
}

// The level `subPath` below `root`, shown as the main loop shows it.
inline void PlaceLevel(BoardLevel& level, const std::string& root,
                       const std::string& subPath = "") {
  EnterPath(level, subPath);
  level.ShowBelow(root);
}

// `depth` levels down into boards all named `name`, for a test that needs only the depth.
inline void EnterDepth(BoardLevel& level, int depth, const std::string& name = "BOARD") {
  for (int i = 0; i < depth; ++i) level.Enter(name);
}

// What the scan found at the level, as `change` makes it from what it holds now.
template <class Change>
void ChangeFound(BoardLevel& level, Change change) {
  LevelFound found = level.found();
  change(found);
  level.ShowLevel(std::move(found));
}

}  // namespace dk::testing
