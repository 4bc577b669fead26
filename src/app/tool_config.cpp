#include "app/tool_config.h"

namespace dk {

void ReadToolConfig(ToolConfig& config) {  // not built yet: the defaults
  config.editorCommand = "EDIT";
  config.mailboxPath.clear();
  config.hostOs = 1;
}

bool WriteToolConfig(const ToolConfig&) { return false; }

}  // namespace dk
