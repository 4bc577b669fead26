#pragma once

#include "app/app_state.h"

namespace dk {

void AboutScreen(App& app);

}  // namespace dk
