#include "platform/command_signals.h"

#include "platform/win32/windows_support.h"
#include "platform/working_files.h"

namespace dk::command_signals {

namespace {

// The system ends the process once this returns FALSE.
BOOL WINAPI OnControl(DWORD) {
  DeleteWorkingFiles();
  return FALSE;
}

}  // namespace

void Install() {
  ::SetConsoleCtrlHandler(OnControl, TRUE);
}

}  // namespace dk::command_signals
