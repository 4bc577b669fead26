// The detail view of one record and its editor.
#pragma once

#include "browser/browser_state.h"

namespace dk {

void DrawDetailView(BrowserState& state);
// Return in the detail view: edits the marked field or flag and stores it.
void EditDetailField(BrowserState& state);

}  // namespace dk
