// The console of the system the tool was built for: the Windows console window, or a
// terminal through ncursesw.
#pragma once

#ifdef _WIN32
#include "platform/win32/windows_console.h"
#else
#include "platform/posix/terminal_console.h"
#endif

namespace dk {

#ifdef _WIN32
using NativeConsole = WindowsConsole;
inline constexpr const char* kNoConsoleMessage = "needs a console window";
#else
using NativeConsole = TerminalConsole;
inline constexpr const char* kNoConsoleMessage = "needs a full-screen terminal (see TERM)";
#endif

}  // namespace dk
