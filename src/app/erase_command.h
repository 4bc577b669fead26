// `depotkeeper erase KIND [DIR] --where COND... [--dry-run]`: erases the records of the
// user, neighbour or BID file, or the mails of a board (board_erase.h), that meet the
// conditions, as the Delete key erases them and F10 saves them, without the screen.
#pragma once

#include "app/command_line.h"
#include "app/tool_config.h"
#include "db/record_condition.h"
#include "platform/clock.h"
#include "platform/text_output.h"

namespace dk {

// 0 when the records were erased (or, with --dry-run, counted); 1 when the file could not
// be read or written, or when a record the mailbox changed meanwhile was kept (named on
// standard error); 2 for a usage error, while another DepotKeeper works on the file or a
// working copy of it is there, or when the settings are not to be trusted.
int RunEraseCommand(const CommandLine& line, Clock& clock, TextOutput& out, TextOutput& err);

// The erase itself, on the mailbox's file of `kind` below config.mailboxPath, once the
// settings are read and the identity taken: the records from record 2 on that `selection`
// takes, read from the file as it is; then the file as the mailbox has it by the time of
// writing, with those records erased, in the place of the old one through a temporary
// renamed over it, after a last look for the mailbox's writes. A record the mailbox has
// changed since it was read is erased only when it still has its key and is still taken.
int EraseRecords(const ToolConfig& config, DatabaseKind kind, const RecordSelection& selection,
                 bool dryRun, TextOutput& out, TextOutput& err);

}  // namespace dk
