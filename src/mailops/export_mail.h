// F6 writes the bodies of the current or the marked mails to the current directory.
#pragma once

#include <optional>

#include "db/browser_state.h"
#include "platform/console.h"

namespace dk {

void ExportMail(Console& console, BrowserState& state);

}  // namespace dk
