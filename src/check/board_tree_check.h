// The board trees below USERPATH and INFOPATH, board directory by board directory.
#pragma once

#include <string>

#include "check/check_report.h"

namespace dk {

// Checks every board directory the board scan lists below `root`, down to `depth` levels
// (1 for user mail, 2 for info mail, whose groups hold boards).
void CheckBoardTree(const std::string& root, int depth, CheckReport& report);

}  // namespace dk
