// `depotkeeper undo` on an operation on a trigger file of the forward directory: a save, a
// forward, or an undo of one, taken back under the file's lock.
#pragma once

#include "app/tool_config.h"
#include "platform/text_output.h"
#include "platform/undo_store.h"

namespace dk {

// 0 when it is taken back (or nothing was left to take back); 1 when the forwarder wrote
// some of its lines anew since (they stay and are named) or it failed; 2 when another
// DepotKeeper holds the file.
int TakeBackTriggerOperation(const ToolConfig& config, const UndoEntry& entry, TextOutput& out,
                             TextOutput& err);

}  // namespace dk
