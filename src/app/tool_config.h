// The tool's own settings file DPKR.CFG in the current directory.
#pragma once

#include "app/app_state.h"

namespace dk {

void ReadToolConfig(ToolConfig& config);
bool WriteToolConfig(const ToolConfig& config);

}  // namespace dk
