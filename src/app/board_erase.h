// `depotkeeper erase BOARD --where COND...`: the mails of a board's LIST.QDV that meet the
// conditions, marked erased as the Delete key marks them in the board and saved as F10
// saves the board, without the screen.
#pragma once

#include "app/named_board.h"
#include "app/tool_config.h"
#include "db/record_condition.h"
#include "platform/text_output.h"

namespace dk {

// The erase of the mails of `board` that `selection` takes, once the settings are read and
// the identity taken. The lines are chosen from LIST.QDV as it is; then the list as the
// mailbox has it by the time of writing, with those lines erased, goes through the board's
// save (merged by mail file name, a last look before the rename). A line the mailbox has
// changed since it was chosen is erased only when it still has its mail file name and is
// still taken; otherwise it is named on standard error. 0 when the mails were erased (or,
// with `dryRun`, counted); 1 when the list could not be read or written, or a line was left
// or gone; 2 while another DepotKeeper works on the board.
// The list replaced (and the mail files the save rewrites) are kept in the undo store of the
// mailbox directory as `storeName`, as F10 keeps them; none without a name.
int EraseMails(const ToolConfig& config, const NamedBoard& board, const std::string& storeName,
               const RecordSelection& selection, bool dryRun, TextOutput& out, TextOutput& err);

}  // namespace dk
