// The board scan: one level of the user-mail, info-mail or forward-trigger tree turned into
// the browser's working list.
#pragma once

#include <string>
#include <string_view>

#include "app/app_state.h"

namespace dk {

// Writes the board work list of the level at app.board.scanRoot: one entry row per board
// directory or trigger file found there, then (items 4 and 5) the "n/a" row of a level
// without a mail list, or the level's own mail rows. Inside a trigger file it reads that
// file instead. Sets the board line count, the list-seen flag and the trigger kind.
void BoardScan(App& app);

// Whether a name taken from a file's contents may stand as one component of a path in the
// board tree: not empty, no "\", "/" or ":", and neither "." nor "..". A mail list, a trigger
// line or the board tree files could otherwise lead the tool out of its directories.
bool IsPlainName(std::string_view name);

}  // namespace dk
