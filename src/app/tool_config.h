// The tool's own settings file DPKR.CFG in the current directory.
#pragma once

#include "app/app_state.h"
#include "platform/held_file.h"

namespace dk {

inline constexpr const char* kToolConfigFile = "DPKR.CFG";

// Reads DPKR.CFG line by line; the last line of a key wins, keys that do not occur keep
// their value. When the file cannot be read the editor becomes "EDIT", the mailbox path
// empty and the host OS 1 (MS-DOS); the autosave flag stays.
void ReadToolConfig(ToolConfig& config);
// The same through DPKR.CFG held open since the start, when it is (see held_file.h).
void ReadToolConfig(ToolConfig& config, const HeldFile& held);
// What ReadToolConfig gives when there is no DPKR.CFG.
void TakeToolConfigDefaults(ToolConfig& config);

// Replaces DPKR.CFG with the four settings lines. False when the file could not be written;
// the old file is then left as it was.
[[nodiscard]] bool WriteToolConfig(const ToolConfig& config);
// The same through DPKR.CFG held open since the start, when it is: rewritten in place.
[[nodiscard]] bool WriteToolConfig(const ToolConfig& config, HeldFile& held);

}  // namespace dk
