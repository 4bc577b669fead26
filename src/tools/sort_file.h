// Main-menu item 10: sorts a file of fixed-size records or of text lines.
#pragma once

#include "app/app_state.h"

namespace dk {

void SortSystemFile(App& app);

}  // namespace dk
