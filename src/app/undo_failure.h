// How `depotkeeper undo` ends when it cannot take everything back: the line on standard
// error and the exit status, shared by the undo of every kind of file.
#pragma once

#include <string>

#include "platform/text_output.h"

namespace dk {

inline constexpr int kUndoNotAll = 1;   // something stays as it is, or the undo failed
inline constexpr int kUndoRefused = 2;  // the undo could not start

inline int FailUndo(TextOutput& err, int status, const std::string& why) {
  err.WriteLine("depotkeeper undo: " + why);
  return status;
}

}  // namespace dk
