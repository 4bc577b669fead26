// The two questions about changes a save could not write: whether to drop them when the
// sysop leaves, and what to do with a working copy such a save left behind.
#pragma once

#include <optional>

#include "browser/browser_session.h"
#include "platform/clock.h"

namespace dk {

// Asks whether the changes that could not be saved are to be dropped. True only when the
// sysop chooses to drop them; Esc keeps them.
bool AskDropChanges(BrowserSession& state);

enum class LeftCopyChoice { kGoOn, kDrop, kBack };

// A working copy left by a failed save (or a run that ended hard) is there when a user,
// address or BID database is opened: go on with it and its changes, drop it and copy the
// mailbox's file afresh, or (Esc) back to the main screen with the copy as it is. A copy
// whose note is missing or does not fit cannot be merged: the sysop is told when it was
// last written and may only drop it or keep it unopened.
LeftCopyChoice AskAboutLeftCopy(Console& console, DatabaseKind kind, bool mergeable,
                                const std::optional<LocalTime>& written);

}  // namespace dk
