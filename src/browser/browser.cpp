#include "browser/browser.h"

#include <string>
#include <utility>

#include "boards/save_database.h"
#include "browser/detail_view.h"
#include "browser/handle_key.h"
#include "browser/list_view.h"
#include "browser/load_database.h"
#include "browser/unsaved_changes.h"
#include "platform/dos_file.h"
#include "platform/file_stamp.h"
#include "platform/working_files.h"
#include "ui/colour_roles.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

// The current record, read and decoded as far as the mode needs it. User and address
// records are decoded only for their detail view, and with the slow detail values only
// when that view has just opened or shows another record than before.
void ReadCurrentRecord(BrowserSession& state, std::int64_t& detailRecord) {
  const std::int64_t n = state.currentRecord();
  state.db.ReadRecord(n);
  const DatabaseKind kind = state.kind();
  if (kind != DatabaseKind::kUsers && kind != DatabaseKind::kBoxes) {
    DecodeRecord(kind, state.db.record, n, state.listContext(), state.db.link, state.view);
    return;
  }
  if (state.detailMode() != DetailMode::kDetail || !state.HasCurrentRecord()) return;
  if (state.detailWasOpen && detailRecord == n) return;
  Console& con = state.console;
  ShowPleaseWait(con);
  DecodeRecord(kind, state.db.record, n, state.listContext(), state.db.link, state.view);
  DecodeDetail(kind, state.db.record, state.view);
  WriteAt(con, kStatusRow, 1, ColourRole::kStatus, std::string(20, ' '));
  SetColour(con, ColourRole::kWorkArea);
  detailRecord = n;
}

bool LeftWorkingCopy(const ToolConfig& config, DatabaseKind kind) {
  const std::string copy = WorkingCopyName(config, kind);
  // A link in its place is none: the tool never makes one, and never writes through it.
  return FileExists(copy) && !IsSymbolicLink(copy) && !IsWorkingFile(copy);
}

void DrawBoardRoot(BrowserSession& state) {
  if (!IsBoardTree(state.kind())) return;
  WriteAt(state.console, kHeadingRow, 1, ColourRole::kBrowserHeading,
          state.board().scanRoot().substr(0, 80));
}

}  // namespace

Next OpenAndBrowse(BrowserSession& state, DatabaseKind kind) {
  // The save that had the database opened anew is told once it is shown.
  std::string saved = std::exchange(state.savedNotice(), std::string());
  // A working copy that is not this run's own scratch was left by a save that could not
  // replace the mailbox's file with it (or by a run that was killed): its changes are the
  // sysop's, and he decides. One that holds none (its run ended before he wrote a record)
  // is made anew from the mailbox's file.
  bool leftCopy = false;
  if (IsSystemFile(kind) && LeftWorkingCopy(state.config, kind) &&
      LeftCopyHoldsChanges(state.config, kind)) {
    const std::string copy = WorkingCopyName(state.config, kind);
    const LeftCopyChoice choice = AskAboutLeftCopy(
        state.console, kind, LeftCopyHasItsNote(state.config, kind), LastWrittenAt(copy));
    if (choice == LeftCopyChoice::kBack) return Next::MainScreen;
    leftCopy = choice == LeftCopyChoice::kGoOn;
  }
  if (!LoadDatabase(state.console, state.config, state.board(), kind, state.footerNotice, state.db,
                    leftCopy)) {
    // The main screen starts the board tree at its top again.
    state.board().StartAtTop();
    return Next::MainScreen;
  }
  // Until a save succeeds the copy is kept on leaving, as after the save that failed.
  if (leftCopy) state.saveNotice = SaveFailedNotice(kind);
  state.infoNotice = std::move(saved);
  state.ResetMarks(state.db.recordCount);
  state.flagCursor = 0;
  state.detailWasOpen = false;
  return RunBrowser(state);
}

Next RunBrowser(BrowserSession& state) {
  Console& con = state.console;
  DrawScreenFrame(con);
  DrawBrowserHeader(state);
  std::int64_t detailRecord = 0;
  for (;;) {
    ClampWindow(state);
    DrawBoardRoot(state);
    DrawRecordCounter(state);
    DrawMarkedLine(state);
    if (state.detailMode() == DetailMode::kList) DrawRecordRows(state);
    ReadCurrentRecord(state, detailRecord);
    state.detailWasOpen = state.detailMode() == DetailMode::kDetail;
    if (state.detailMode() == DetailMode::kDetail && state.HasCurrentRecord())
      DrawDetailView(state);
    if (std::optional<Next> next = HandleKey(state)) return *next;
    if (state.redrawRequested) {
      state.redrawRequested = false;
      DrawScreenFrame(con);
      DrawBrowserHeader(state);
    }
  }
}

}  // namespace dk
