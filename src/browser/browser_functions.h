// The browser's functions: the space bar's menus, the keys that choose a function without
// the menu, and the running of the function chosen.
#pragma once

#include <optional>

#include "browser/browser_session.h"
#include "platform/keys.h"

namespace dk {

// Every function the browser offers, whichever menu or key chooses it.
enum class BrowserFunction {
  kNone,
  kFindNext,
  kMarkMatches,
  kUnmarkMatches,
  kMarkAll,
  kClearMarks,
  kInvertMarks,
  kSelection,         // the sub-menu of the marking by condition, duplicates and empty slots
  kEditOrStatistics,  // the statistics in the user database, the editor elsewhere
  kDelete,
  kGotoLine,
  kImport,
  kExport,
  kPurge,
  kForward,
  kSave,
  kLeave,
  kUndo,  // the newest kept save taken back
};

// True where the browser offers functions: the user, address and BID databases, and the
// mail lists and trigger files below the top level of their trees.
bool FunctionsOffered(BrowserSession& state);

// The function a key chooses in the database shown, in list and detail mode alike; kNone
// for a key that chooses none. Delete and Esc act through the browser's own keys.
BrowserFunction FunctionOfKey(DatabaseKind kind, Key key);

// The function menu of the database shown; the function chosen, kNone after Esc.
BrowserFunction ChooseFunction(BrowserSession& state);

// Runs the function. Nothing when the cycle goes on, otherwise what comes next.
std::optional<Next> RunFunction(BrowserSession& state, BrowserFunction function);

}  // namespace dk
