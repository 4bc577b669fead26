// F6 writes the bodies of the current or the marked mails to the current directory.
#pragma once

#include <optional>

#include "browser/browser_state.h"

namespace dk {

void ExportMail(BrowserState& state);

}  // namespace dk
