// Saving a user, address or BID database whose file the mailbox has written since the
// working copy was made: the sysop's records and the mailbox's changes both kept.
#pragma once

#include "core/run_records.h"
#include "db/browser_state.h"
#include "platform/console.h"
#include "platform/cp437.h"

namespace dk {

// What a save says beside its outcome when it took in what the mailbox wrote meanwhile.
inline constexpr std::string_view kMailboxChangesTaken = "Mailbox-Änderungen übernommen"_cp;

// Merges the working copy into the mailbox's file as it is now, asks the sysop about
// records both changed, and renames the result into place; then browsing goes on in a new
// working copy of it (state.workingCopyRenewed). When the file changes again before the
// rename, the merge is made again, a few times at most. False when nothing was replaced:
// the working copy then stays with the changes and state.saveNotice says why.
[[nodiscard]] bool MergeIntoSystemFile(Console& console, const ToolConfig& config,
                                       BrowserState& state);

}  // namespace dk
