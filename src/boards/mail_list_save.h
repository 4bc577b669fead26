// Saving a board's mail list: LIST.QDV from the mail rows, and every mail file's header.
#pragma once

#include <string>

#include "browser/browser_state.h"

namespace dk {

bool SaveMailList(BrowserState& state);

}  // namespace dk
