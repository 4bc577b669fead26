// The detail view of one record and its editor.
#pragma once

#include "browser/browser_session.h"

namespace dk {

void DrawDetailView(BrowserSession& state);
// Return in the detail view: edits the marked field or flag and stores it.
void EditDetailField(BrowserSession& state);

}  // namespace dk
