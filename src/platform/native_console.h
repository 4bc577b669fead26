// The console of the system the tool was built for: the Windows console window, or a
// terminal through ncursesw.
#pragma once

#include <string_view>

#include "platform/cp437.h"

#ifdef _WIN32
#include "platform/win32/windows_console.h"
#else
#include "platform/posix/terminal_console.h"
#endif

namespace dk {

#ifdef _WIN32
using NativeConsole = WindowsConsole;
inline constexpr std::string_view kNoConsoleMessage = "braucht ein Konsolenfenster"_cp;
#else
using NativeConsole = TerminalConsole;
inline constexpr std::string_view kNoConsoleMessage =
    "braucht ein Terminal für den ganzen Bildschirm (siehe TERM)"_cp;
#endif

}  // namespace dk
