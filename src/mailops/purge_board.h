// F8 drops the erased mails from the list and moves their files into the undo store, with
// the list it replaces (see ApplyPurge); the board is reloaded.
// When the list cannot be written the sysop is told and stays in the board, his changes
// kept (none is returned).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/browser_state.h"
#include "platform/console.h"

namespace dk {

// When it is done, the board's new opening tells how many mails went and the bytes their
// files held, as the command line does, and how the undo store of the mailbox directory
// `storeDirectory` took them where it has something to say.
std::optional<Next> PurgeBoard(Console& console, BrowserState& state,
                               const std::string& storeDirectory);

// Before F8 starts: how many erased mails it will take out of the board shown, and the
// bytes of their files; then the question. True only when the sysop says Ja (Nein is
// offered first, and Esc is Nein).
bool AskToPurge(Console& console, BrowserState& state);

}  // namespace dk
