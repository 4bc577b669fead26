// The board scan: one level of the user-mail, info-mail or forward-trigger tree turned into
// the browser's working list.
#pragma once

#include "app/app_state.h"

namespace dk {

// Writes the board work list of the level at app.board.scanRoot: one entry row per board
// directory or trigger file found there, then (items 4 and 5) the "n/a" row of a level
// without a mail list, or the level's own mail rows. Inside a trigger file it reads that
// file instead. Sets the board line count, the list-seen flag and the trigger kind.
void BoardScan(App& app);

}  // namespace dk
