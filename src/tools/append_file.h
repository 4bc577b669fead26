// Main-menu item 9: appends one system file to another.
#pragma once

#include "app/app_state.h"

namespace dk {

void AppendSystemFile(App& app);

}  // namespace dk
