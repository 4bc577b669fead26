// The detail view of a mail-list row or a trigger-file row, and its editor.
#pragma once

#include "browser/browser_state.h"

namespace dk {

void DrawListDetailView(BrowserState& state);
void EditListDetailField(BrowserState& state);

}  // namespace dk
