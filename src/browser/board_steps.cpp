#include "browser/board_steps.h"

#include "boards/save_database.h"
#include "browser/unsaved_changes.h"
#include "ui/footer_notice.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

bool AutosaveOn(const BrowserSession& state) {
  return state.config.autosave == 1;
}

// Whether the browser of a user, address or BID database may be left. With `save` the
// working copy is saved first. The sysop's writes since the last save that took go only
// when he says so: with autosave off, or when the save failed (its notice on row 24 says
// why). Dropped, they go with the copy and its note; kept, he goes on browsing and a later
// save merges whatever the mailbox has written meanwhile.
bool MayLeaveSystemFile(BrowserSession& state, bool save) {
  if (save) {
    state.writeNotice.clear();  // the save's outcome is the news now
    if (SaveDatabase(state.console, state.config, state)) return true;
    TellSysop(state.console, kNoticeRow, state.saveNotice);
  }
  if (state.db.writes.empty()) return true;
  if (!AskDropChanges(state)) return false;
  state.saveNotice.clear();  // nothing is kept: CloseBrowser deletes the copy and its note
  return true;
}

// Whether the level shown may be left. The changes of a save that failed go only when the
// sysop says so. Otherwise, with `save` the level is saved first and stays shown when that
// fails (the sysop has been told, and a second Esc asks).
bool MayLeave(BrowserSession& state, bool save) {
  if (IsSystemFile(state.kind())) return MayLeaveSystemFile(state, save);
  if (!state.saveNotice.empty()) return AskDropChanges(state);
  if (!save) return true;
  state.writeNotice.clear();  // the save's outcome is the news now
  if (SaveDatabase(state.console, state.config, state)) return true;
  state.redrawRequested = true;
  return false;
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
  state.board().Enter(state.view.fileNameText);
  LeaveLevel(state);
  return Next::RunMenuChoice;
}

std::optional<Next> StepOut(BrowserSession& state) {
  if (!MayLeave(state, AutosaveOn(state))) return std::nullopt;
  state.board().StepOut();
  LeaveLevel(state);
  return Next::RunMenuChoice;
}

std::optional<Next> LeaveBrowser(BrowserSession& state, bool fromMenu) {
  if (!MayLeave(state, AutosaveOn(state) && (fromMenu || IsSystemFile(state.kind()))))
    return std::nullopt;
  CloseBrowser(state.config, state.board(), state.footerNotice, state);
  return Next::MainScreen;
}

}  // namespace dk
