// F8 as the sysop confirms it at the question before the purge starts.
#pragma once

#include "platform/keys.h"
#include "platform/virtual_console.h"

namespace dk::testing {

// The key, then "Ja" (the question offers Nein first).
inline void PressPurge(VirtualConsole& keys) {
  keys.PressScan(kScanF8);
  keys.PressScan(kScanUp);
  keys.Press(kEnter);
}

}  // namespace dk::testing
