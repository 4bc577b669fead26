// `depotkeeper sort FILE SIZE` and `depotkeeper append TARGET SOURCE`: the main
// menu's sort and append items without the screen, the same code and messages.
#pragma once

#include <string>
#include <vector>

#include "core/run_records.h"
#include "platform/text_output.h"
#include "tools/undo_place.h"

namespace dk {

// The mailbox directory whose undo store keeps the sorts and appends of the files in it:
// the one DPKR.CFG names, when DPKR.CFG is there.
UndoPlace UndoPlaceOf(const ToolConfig& config);

// 0 when sorted, 1 when the sort failed ("Datei nicht gefunden."), 2 for a size that is no
// whole number, and for a size that does not fit the file (its length, the record size of
// a mailbox file) unless `force`; a text sort of a mailbox record file always.
int RunSortCommand(const std::vector<std::string>& operands, bool force, TextOutput& err);

// 0 when appended, 1 when not (the message says why).
int RunAppendCommand(const std::vector<std::string>& operands, TextOutput& out, TextOutput& err);

}  // namespace dk
