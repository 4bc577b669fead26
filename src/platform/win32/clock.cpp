/*
 * Takes the local wall clock time from Windows, down to whole seconds.
 */
#include "platform/clock.h"

#include "platform/win32/windows_support.h"

namespace dk {

LocalTime SystemClock::Now() {
  SYSTEMTIME local;
  ::GetLocalTime(&local);
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

}  // namespace dk
