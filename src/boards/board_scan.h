// The board scan: one level of the user-mail, info-mail or forward-trigger tree turned into
// the browser's working list.
#pragma once

#include "app/app_state.h"

namespace dk {

void BoardScan(App& app);

}  // namespace dk
