#include "browser/browser_functions.h"

#include <string_view>

#include "boards/save_database.h"
#include "boards/user_statistics.h"
#include "browser/board_steps.h"
#include "browser/marks_and_deletion.h"
#include "browser/search.h"
#include "mailops/export_mail.h"
#include "mailops/forward_mail.h"
#include "mailops/import_mail.h"
#include "mailops/purge_board.h"
#include "platform/cp437.h"
#include "platform/process.h"
#include "ui/plain_name.h"
#include "ui/popup_menu.h"

namespace dk {

namespace {

constexpr std::string_view kDatabaseMenu =
    "F3   Suchen|+    Markieren|-    Demarkieren|     Alle markieren|     Markierung löschen|"
    "     Markierung umkehren|F1   Statistik|ENTF Löschen|F2   Gehe zu Zeile|F10  Speichern|"
    "ESC  Ende"_cp;
constexpr std::string_view kMailListMenu =
    "F3   Suchen|+    Markieren|-    Demarkieren|     Alle markieren|     Markierung löschen|"
    "     Markierung umkehren|F4   Editieren|ENTF Löschen|F2   Gehe zu Zeile|F5   Importieren|"
    "F6   Exportieren|F8   Purge|F9   Forwarden|F10  Speichern|ESC  Ende"_cp;
constexpr std::string_view kTriggerFileMenu =
    "F3   Suchen|+    Markieren|-    Demarkieren|     Alle markieren|     Markierung löschen|"
    "     Markierung umkehren|F4   Editieren|ENTF Löschen|F2   Gehe zu Zeile|F10  Speichern|"
    "ESC  Ende"_cp;

constexpr int kGotoLine = 9;
constexpr int kDelete = 8;
constexpr int kEditOrStatistics = 7;

// The last item of every menu, "ESC  Ende".
int LeaveItem(DatabaseKind kind) {
  return IsMailList(kind) ? 15 : 11;
}

void EditOrStatistics(BrowserSession& state) {
  const std::string& root = state.board.scanRoot;
  const bool detail = state.detailMode() == 1;
  switch (state.kind()) {
    case kUsers:
      UserStatistics(state.console, state);
      break;
    case kUserMail:
    case kInfoMail:
      if (!detail && state.board.listSeen)
        (void)RunEditor(state.runner, state.config.editorCommand, root + "\\LIST.QDV");
      // A file name from the list opens only a file of this board.
      if (detail && state.HasCurrentRecord() && state.view.isMail == 1 &&
          IsPlainName(state.view.fileNameText)) {
        (void)RunEditor(state.runner, state.config.editorCommand,
                        root + "\\" + state.view.fileNameText);
      }
      break;
    case kTriggers: {
      if (!detail) {
        (void)RunEditor(state.runner, state.config.editorCommand, root + ".QDV");
        break;
      }
      const std::string& kindLetter = state.board.triggerKind;
      const std::int64_t row = state.currentRecord();
      if ((kindLetter == "U" || kindLetter == "I") && state.HasCurrentRecord() &&
          row <= static_cast<std::int64_t>(state.board.mailFilePaths.size()) &&
          !state.board.mailFilePaths[row - 1].empty()) {
        (void)RunEditor(state.runner, state.config.editorCommand,
                        state.board.mailFilePaths[row - 1]);
      }
      break;
    }
    case kBoxes:
    case kBids:
      break;  // F1 offers nothing in these databases
  }
}

// Saving from the function key or the menu. A user, address or BID database is opened
// anew on the file just saved; when the save failed it stays open on its working copy,
// which still holds the changes.
std::optional<Next> SaveAndGoOn(BrowserSession& state) {
  const bool saved = SaveDatabase(state.console, state.config, state);
  switch (state.kind()) {
    case kUserMail:
    case kInfoMail:
      return std::nullopt;
    case kTriggers:
      return Next::RunMenuChoice;
    default:
      if (saved) return Next::RunMenuChoice;
      return std::nullopt;
  }
}

std::optional<Next> RunMailListFunction(BrowserSession& state, int action) {
  switch (action) {
    case 10:
      return ImportMail(state.console, state.clock, state.config, state.init, state.remembered,
                        state);
    case 11:
      ExportMail(state.console, state);
      return std::nullopt;
    case 12:
      return PurgeBoard(state.console, state);
    case 13:
      ForwardMail(state.console, state.config, state.remembered, state);
      return std::nullopt;
    case 14:
      return SaveAndGoOn(state);
  }
  return std::nullopt;
}

}  // namespace

bool FunctionsOffered(BrowserSession& state) {
  return state.kind() <= kBids || state.board.depth > 0;
}

int ChooseFunction(BrowserSession& state) {
  if (!FunctionsOffered(state)) return 0;
  int selection = 0;
  Console& con = state.console;
  if (state.kind() <= kBids) {
    PopupMenu(con, 55, 6, kDatabaseMenu, selection);
  } else if (IsMailList(state.kind())) {
    PopupMenu(con, 55, 5, kMailListMenu, selection);
  } else {
    PopupMenu(con, 55, 5, kTriggerFileMenu, selection);
  }
  return selection > 0 ? selection : 0;
}

std::optional<Next> RunFunction(BrowserSession& state, int action) {
  if (action <= 0 || !FunctionsOffered(state)) return std::nullopt;
  if (action == LeaveItem(state.kind())) return LeaveBrowser(state, true);
  if (action <= 6) {
    RunSearch(state, action);
    return std::nullopt;
  }
  switch (action) {
    case kEditOrStatistics:
      EditOrStatistics(state);
      return std::nullopt;
    case kDelete:
      DeleteRecords(state);
      return std::nullopt;
    case kGotoLine:
      GotoLine(state);
      return std::nullopt;
  }
  if (IsMailList(state.kind())) return RunMailListFunction(state, action);
  if (action == 10) return SaveAndGoOn(state);
  return std::nullopt;
}

}  // namespace dk
