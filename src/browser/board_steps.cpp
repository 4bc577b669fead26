#include "browser/board_steps.h"

#include "boards/save_database.h"
#include "ui/text_helpers.h"

namespace dk {

namespace {

bool AutosaveOn(const BrowserState& state) {
  return state.app.config.autosave == 1;
}

// Every step starts the new level's list at its first record, without marks.
void LeaveLevel(BrowserState& state) {
  state.db.Close();
  state.DropMarks();
  state.currentRecord() = 0;
  state.topRecord() = 0;
}

}  // namespace

Next StepIn(BrowserState& state) {
  BoardLevel& board = state.app.board;
  const std::string name = state.view.fileNameText;
  board.depth += 1;
  board.subPath += "\\" + name;
  board.enteredName = name;
  LeaveLevel(state);
  return Next::RunMenuChoice;
}

Next StepOut(BrowserState& state) {
  if (AutosaveOn(state)) SaveDatabase(state);
  BoardLevel& board = state.app.board;
  board.depth -= 1;
  CutAtLast(board.subPath, '\\');
  LeaveLevel(state);
  return Next::RunMenuChoice;
}

Next LeaveBrowser(BrowserState& state, bool fromMenu) {
  if (AutosaveOn(state) && (fromMenu || state.kind() <= kBids)) SaveDatabase(state);
  CloseBrowser(state);
  return Next::MainScreen;
}

}  // namespace dk
