// The two questions about changes a save could not write: whether to drop them when the
// sysop leaves, and what to do with a working copy such a save left behind.
#pragma once

#include "browser/browser_session.h"

namespace dk {

// Asks whether the changes that could not be saved are to be dropped. True only when the
// sysop chooses to drop them; Esc keeps them.
bool AskDropChanges(BrowserSession& state);

enum class LeftCopyChoice { kGoOn, kDrop, kBack };

// A working copy left by a failed save is there when a user, address or BID database is
// opened: go on with it and its changes, drop it and copy the mailbox's file afresh, or
// (Esc) back to the main screen with the copy as it is.
LeftCopyChoice AskAboutLeftCopy(Console& console, DatabaseKind kind);

}  // namespace dk
