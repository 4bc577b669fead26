#pragma once

#include "app/app_state.h"

namespace dk {

void ConfigDialog(App& app);

}  // namespace dk
