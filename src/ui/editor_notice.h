// What the sysop is told when no editor could be started.
#pragma once

#include <string_view>

namespace dk {

std::string_view EditorNotStartedText();

}  // namespace dk
