// `depotkeeper undo [N] [DIR]`, `undo --list [DIR]`, `undo --forget [DIR]`: the operations
// the undo store keeps for the user, address and BID files and for the sorts and appends of
// the files of the mailbox directory, listed, taken back, or dropped, with DPKR.CFG in DIR
// (else in the current directory).
#pragma once

#include "app/command_line.h"
#include "platform/text_output.h"

namespace dk {

// --list and --forget: 0. Taking back: 0 when every record the operation changed is back;
// 1 when the mailbox changed some of them since (they keep the mailbox's bytes and are
// named), when a sorted or appended file no longer holds what the operation wrote, when
// nothing is kept, or when it failed; 2 when it may not run: no such
// operation, a working copy of the file is there, another DepotKeeper holds the file, or
// the start as root was refused.
int RunUndoCommand(const CommandLine& line, TextOutput& out, TextOutput& err);

}  // namespace dk
