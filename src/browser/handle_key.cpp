/*
 * Waits for one key and turns it into a cursor movement, a browser function, a step through the
 * board tree or an edit. The key is first looked up as a function, then offered to the movement
 * keys of the list or detail view, where Delete in the list may still set the function. A function
 * is run before Esc and Return are considered. An empty result keeps the browser's cycle going; a
 * value is passed up to the main loop.
 */
#include "browser/handle_key.h"

#include "browser/board_steps.h"
#include "browser/browser_functions.h"
#include "browser/detail_view.h"
#include "browser/marks_and_deletion.h"

namespace dk {

namespace {

// Must equal the number of rows in the list window, kWindowRows in list_view.cpp, or paging would
// skip or repeat records.
constexpr int kPage = 15;
bool IsFunctionKey(Key key) {
  return key.scan() >= kScanF1 && key.scan() <= kScanF10;
}

// Moving keys of the list; Delete chooses its function, Insert marks.
void ListKey(BrowserSession& state, Key key, BrowserFunction& function) {
  std::int64_t& current = state.currentRecord();
  std::int64_t& top = state.topRecord();
  switch (key.scan()) {
    case kScanDown:
      current += 1;
      break;
    case kScanUp:
      current -= 1;
      break;
    case kScanPageDown:
      current += kPage;
      top += kPage;
      break;
    case kScanPageUp:
      current -= kPage;
      top -= kPage;
      break;
    case kScanHome:
      current = top = state.db.firstShownRecord;
      break;
    case kScanEnd:
      current = state.db.recordCount;
      // Puts the last record in the bottom row: with 100 records the top becomes 86. A short list
      // gives a value below the first record, which ClampWindow raises.
      top = state.db.recordCount - (kPage - 1);
      break;
    case kScanDelete:
      function = BrowserFunction::kDelete;
      break;
    case kScanInsert:
      ToggleMarkAndAdvance(state);
      break;
  }
}

// Moving keys of the detail view: the field marker, and in user records the flag marker.
void DetailKey(BrowserSession& state, Key key) {
  int& field = state.fieldCursor();
  switch (key.scan()) {
    case kScanDown:
      field += 1;
      break;
    case kScanUp:
      field -= 1;
      break;
    case kScanHome:
      field = 1;
      break;
    case kScanEnd:
      field = state.db.editableFieldCount;
      break;
    case kScanRight:
      if (state.kind() == DatabaseKind::kUsers) state.flagCursor += 1;
      break;
    case kScanLeft:
      if (state.kind() == DatabaseKind::kUsers) state.flagCursor -= 1;
      break;
  }
}

void OpenDetail(BrowserSession& state) {
  state.detailMode() = DetailMode::kDetail;
  state.redrawRequested = true;
}

// An entry row names a board, a group of boards or a trigger file; "n/a" stands for a
// level without a mail list and leads nowhere.
bool CanStepInto(BrowserSession& state, int deepestDepth) {
  const RecordView& row = state.view;
  return state.board().depth() < deepestDepth && !row.isMail &&
         state.currentRecord() <= state.board().lineCount() && !row.fileNameText.empty() &&
         row.fileNameText != "n/a";
}

std::optional<Next> ListReturn(BrowserSession& state) {
  if (!state.HasCurrentRecord()) return std::nullopt;
  const int depth = state.board().depth();
  switch (state.kind()) {
    case DatabaseKind::kUserMail:
    case DatabaseKind::kInfoMail: {
      // A mail opens its detail view at whatever depth it is listed; the other rows are entries to
      // step into.
      if (state.view.isMail) {
        OpenDetail(state);
        break;
      }
      const int deepest = state.kind() == DatabaseKind::kUserMail ? 1 : 2;
      if (CanStepInto(state, deepest)) return StepIn(state);
      break;
    }
    case DatabaseKind::kTriggers:
      if (depth == 0) {
        if (CanStepInto(state, 1)) return StepIn(state);
      } else {
        OpenDetail(state);
      }
      break;
    default:
      OpenDetail(state);
      break;
  }
  return std::nullopt;
}

// Goes back one stage per key: from detail to list, then up a level, and out of the browser only
// from the top level.
std::optional<Next> EscKey(BrowserSession& state) {
  if (state.detailMode() == DetailMode::kDetail) {
    state.detailMode() = DetailMode::kList;
    state.redrawRequested = true;
    return std::nullopt;
  }
  if (state.board().depth() == 0) return LeaveBrowser(state, false);
  return StepOut(state);
}

}  // namespace

std::optional<Next> HandleKey(BrowserSession& state) {
  const Key key = state.console.WaitKey();
  BrowserFunction function = FunctionOfKey(state.kind(), key);
  if (state.detailMode() == DetailMode::kList) {
    ListKey(state, key, function);
  } else {
    DetailKey(state, key);
  }
  // Function keys without a function come through here too and reach RunFunction with kNone, as
  // does a menu left with Esc; the screen is redrawn in these cases as well.
  if (function != BrowserFunction::kNone || key.Is(' ') || IsFunctionKey(key)) {
    state.redrawRequested = true;
    if (key.Is(' ')) function = ChooseFunction(state);
    return RunFunction(state, function);
  }
  if (key.Is(kEsc)) return EscKey(state);
  if (key.Is(kEnter)) {
    if (state.detailMode() == DetailMode::kList) return ListReturn(state);
    if (state.HasCurrentRecord()) EditDetailField(state);
  }
  return std::nullopt;
}

}  // namespace dk
