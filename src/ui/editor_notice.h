// What the sysop is told after an editor call.
#pragma once

#include <string>
#include <string_view>

#include "platform/process.h"

namespace dk {

std::string_view EditorNotStartedText();

// Empty when the editor ended well; otherwise that no editor could be started, or the
// status the editor ended with (an editor that dies at once, say for a missing library,
// ends with an error status as well).
std::string EditorNotice(const ProgramEnd& end);

}  // namespace dk
