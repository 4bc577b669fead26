// The board scan: one level of the user-mail, info-mail or forward-trigger tree turned into
// the browser's working list.
#pragma once

#include "core/run_records.h"
#include "db/record_layout.h"
#include "platform/console.h"

namespace dk {

// Writes the board work list of the level at board.scanRoot of the database `kind`: one
// entry row per board directory or trigger file found there, then (user and info mail) the
// "n/a" row of a level without a mail list, or the level's own mail rows. Inside a trigger
// file it reads that file instead. Sets the board line count, the list-seen flag and the
// trigger kind.
void BoardScan(Console& console, const ToolConfig& config, const MailboxInit& init,
               BoardLevel& board, DatabaseKind kind);

}  // namespace dk
