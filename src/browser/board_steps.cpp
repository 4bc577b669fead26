#include "browser/board_steps.h"

#include "boards/save_database.h"

namespace dk {

namespace {

bool AutosaveOn(const BrowserSession& state) {
  return state.config.autosave == 1;
}

// Every step starts the new level's list at its first record, without marks.
void LeaveLevel(BrowserSession& state) {
  state.db.Close();
  state.DropMarks();
  state.currentRecord() = 0;
  state.topRecord() = 0;
}

}  // namespace

Next StepIn(BrowserSession& state) {
  state.level.Enter(state.view.fileNameText);
  LeaveLevel(state);
  return Next::RunMenuChoice;
}

Next StepOut(BrowserSession& state) {
  if (AutosaveOn(state)) (void)SaveDatabase(state.console, state.config, state);
  state.level.StepOut();
  LeaveLevel(state);
  return Next::RunMenuChoice;
}

Next LeaveBrowser(BrowserSession& state, bool fromMenu) {
  if (AutosaveOn(state) && (fromMenu || state.kind() <= kBids))
    (void)SaveDatabase(state.console, state.config, state);
  CloseBrowser(state.config, state.level, state.footerNotice, state);
  return Next::MainScreen;
}

}  // namespace dk
