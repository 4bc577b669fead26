// Main-menu items 7 and 8 and the editor call every part of the tool uses.
#pragma once

#include <string>
#include <string_view>

#include "app/app_state.h"

namespace dk {

// What the main screen's footer says when no editor could be started.
std::string_view EditorNotStartedText();

// Starts the editor of the settings on a file (a DOS name) and waits until it ends. When
// that program cannot be started, the programs named by VISUAL and then EDITOR are tried.
// False when none could be started; the editor's own outcome does not count.
bool RunEditor(App& app, const std::string& dosFileName);

// Item 7 edits the mailbox's INIT.QDV, item 8 its TRACE\SYSLOG.QDV. The main screen shown
// next tells when no editor could be started.
void EditMailboxFile(App& app, int item);

}  // namespace dk
