// The detail view of a mail-list row or a trigger-file row, and its editor.
#pragma once

#include "browser/browser_session.h"

namespace dk {

void DrawListDetailView(BrowserSession& state);
void EditListDetailField(BrowserSession& state);

}  // namespace dk
