#include "browser/browser_functions.h"

#include <span>
#include <string>
#include <string_view>

#include "boards/save_database.h"
#include "boards/user_statistics.h"
#include "browser/board_steps.h"
#include "browser/edit_file.h"
#include "browser/mark_selection.h"
#include "browser/marks_and_deletion.h"
#include "browser/search.h"
#include "browser/undo_save.h"
#include "db/file_version.h"
#include "mailops/export_mail.h"
#include "mailops/forward_mail.h"
#include "mailops/import_mail.h"
#include "mailops/purge_board.h"
#include "platform/cp437.h"
#include "text/plain_name.h"
#include "ui/popup_menu.h"

namespace dk {

namespace {

using F = BrowserFunction;

// An item of a function menu: its label, the key that chooses it without the menu (0 for
// none) and its function. The item's number in the menu is its place in the table.
struct FunctionItem {
  std::string_view label;
  char plainKey;
  std::uint8_t scanKey;
  BrowserFunction function;
};

constexpr FunctionItem kDatabaseMenu[] = {
    {"F3   Suchen", 0, kScanF3, F::kFindNext},
    {"+    Markieren", '+', 0, F::kMarkMatches},
    {"-    Demarkieren", '-', 0, F::kUnmarkMatches},
    {"     Alle markieren", 0, 0, F::kMarkAll},
    {"     Markierung löschen"_cp, 0, 0, F::kClearMarks},
    {"     Markierung umkehren", 0, 0, F::kInvertMarks},
    {"     Auswahl...", 0, 0, F::kSelection},
    {"F1   Statistik", 0, kScanF1, F::kEditOrStatistics},
    {"ENTF Löschen"_cp, 0, 0, F::kDelete},
    {"F2   Gehe zu Zeile", 0, kScanF2, F::kGotoLine},
    {"F10  Speichern", 0, kScanF10, F::kSave},
    {"ESC  Ende", 0, 0, F::kLeave},
    {"     Zurücknehmen"_cp, 0, 0, F::kUndo},
};

constexpr FunctionItem kMailListMenu[] = {
    {"F3   Suchen", 0, kScanF3, F::kFindNext},
    {"+    Markieren", '+', 0, F::kMarkMatches},
    {"-    Demarkieren", '-', 0, F::kUnmarkMatches},
    {"     Alle markieren", 0, 0, F::kMarkAll},
    {"     Markierung löschen"_cp, 0, 0, F::kClearMarks},
    {"     Markierung umkehren", 0, 0, F::kInvertMarks},
    {"     Auswahl...", 0, 0, F::kSelection},
    {"F4   Editieren", 0, kScanF4, F::kEditOrStatistics},
    {"ENTF Löschen"_cp, 0, 0, F::kDelete},
    {"F2   Gehe zu Zeile", 0, kScanF2, F::kGotoLine},
    {"F5   Importieren", 0, kScanF5, F::kImport},
    {"F6   Exportieren", 0, kScanF6, F::kExport},
    {"F8   Purge", 0, kScanF8, F::kPurge},
    {"F9   Forwarden", 0, kScanF9, F::kForward},
    {"F10  Speichern", 0, kScanF10, F::kSave},
    {"ESC  Ende", 0, 0, F::kLeave},
    {"     Zurücknehmen"_cp, 0, 0, F::kUndo},
};

constexpr FunctionItem kTriggerFileMenu[] = {
    {"F3   Suchen", 0, kScanF3, F::kFindNext},
    {"+    Markieren", '+', 0, F::kMarkMatches},
    {"-    Demarkieren", '-', 0, F::kUnmarkMatches},
    {"     Alle markieren", 0, 0, F::kMarkAll},
    {"     Markierung löschen"_cp, 0, 0, F::kClearMarks},
    {"     Markierung umkehren", 0, 0, F::kInvertMarks},
    {"     Auswahl...", 0, 0, F::kSelection},
    {"F4   Editieren", 0, kScanF4, F::kEditOrStatistics},
    {"ENTF Löschen"_cp, 0, 0, F::kDelete},
    {"F2   Gehe zu Zeile", 0, kScanF2, F::kGotoLine},
    {"F10  Speichern", 0, kScanF10, F::kSave},
    {"ESC  Ende", 0, 0, F::kLeave},
    {"     Zurücknehmen"_cp, 0, 0, F::kUndo},
};

struct FunctionMenu {
  int column;
  int row;
  std::span<const FunctionItem> items;
};

FunctionMenu MenuOf(DatabaseKind kind) {
  if (IsSystemFile(kind)) return {55, 6, kDatabaseMenu};
  // Seventeen items: from row 3 its frame ends on row 21.
  if (IsMailList(kind)) return {55, 3, kMailListMenu};
  return {55, 5, kTriggerFileMenu};
}

// The labels as the pop-up menu takes them, separated by "|".
std::string MenuText(std::span<const FunctionItem> items) {
  std::string text;
  for (const FunctionItem& item : items) {
    if (!text.empty()) text += '|';
    text += item.label;
  }
  return text;
}

void EditOrStatistics(BrowserSession& state) {
  const std::string& root = state.board().scanRoot();
  const bool detail = state.detailMode() == DetailMode::kDetail;
  switch (state.kind()) {
    case DatabaseKind::kUsers:
      UserStatistics(state.console, state);
      break;
    case DatabaseKind::kUserMail:
    case DatabaseKind::kInfoMail:
      if (!detail && state.board().listSeen()) EditFile(state, root + "\\LIST.QDV");
      // A file name from the list opens only a file of this board.
      if (detail && state.HasCurrentRecord() && state.view.isMail &&
          IsPlainName(state.view.fileNameText)) {
        EditMailFile(state, root + "\\" + state.view.fileNameText);
      }
      break;
    case DatabaseKind::kTriggers: {
      if (!detail) {
        EditFile(state, root + ".QDV");
        break;
      }
      const std::string& kindLetter = state.board().triggerKind();
      const std::int64_t row = state.currentRecord();
      if ((kindLetter == "U" || kindLetter == "I") && state.HasCurrentRecord() &&
          row <= static_cast<std::int64_t>(state.board().mailFilePaths().size()) &&
          !state.board().mailFilePaths()[row - 1].empty()) {
        EditMailFile(state, state.board().mailFilePaths()[row - 1]);
      }
      break;
    }
    case DatabaseKind::kBoxes:
    case DatabaseKind::kBids:
      break;  // F1 offers nothing in these databases
  }
}

// Saving from the function key or the menu. A user, address or BID database is opened
// anew on the file just saved, a trigger file read again, and the new opening tells the
// save's outcome; when the save failed either stays open on its working file, which still
// holds the changes. A mail list goes on in its work list either way, and so does a
// database saved by merging with the mailbox's changes, in the new copy of the merged
// file. With nothing written since the last save no file is written; a trigger file is
// read again all the same (the sysop may have edited it with F4).
std::optional<Next> SaveAndGoOn(BrowserSession& state) {
  state.writeNotice.clear();  // the save's outcome is the news now
  if (state.db.writes.empty()) {
    state.infoNotice = "Nichts zu speichern";
    if (!state.db.insideTriggerFile()) return std::nullopt;
    state.savedNotice() = std::move(state.infoNotice);
    return Next::RunMenuChoice;
  }
  state.workingCopyRenewed = false;
  const bool saved = SaveDatabase(state.console, state.config, state);
  if (IsMailList(state.kind()) || !saved || state.workingCopyRenewed) return std::nullopt;
  state.savedNotice() = std::move(state.infoNotice);
  return Next::RunMenuChoice;
}

}  // namespace

bool FunctionsOffered(BrowserSession& state) {
  return IsSystemFile(state.kind()) || state.board().depth() > 0;
}

BrowserFunction FunctionOfKey(DatabaseKind kind, Key key) {
  for (const FunctionItem& item : MenuOf(kind).items) {
    if (item.plainKey != 0 && key.Is(item.plainKey)) return item.function;
    if (item.scanKey != 0 && key.scan() == item.scanKey) return item.function;
  }
  return F::kNone;
}

BrowserFunction ChooseFunction(BrowserSession& state) {
  if (!FunctionsOffered(state)) return F::kNone;
  const FunctionMenu menu = MenuOf(state.kind());
  int selection = 0;
  PopupMenu(state.console, menu.column, menu.row, MenuText(menu.items), selection);
  if (selection <= 0 || selection > static_cast<int>(menu.items.size())) return F::kNone;
  return menu.items[static_cast<std::size_t>(selection - 1)].function;
}

std::optional<Next> RunFunction(BrowserSession& state, BrowserFunction function) {
  if (function == F::kNone || !FunctionsOffered(state)) return std::nullopt;
  switch (function) {
    case F::kNone:
      return std::nullopt;
    case F::kLeave:
      return LeaveBrowser(state, true);
    case F::kFindNext:
    case F::kMarkMatches:
    case F::kUnmarkMatches:
    case F::kMarkAll:
    case F::kClearMarks:
    case F::kInvertMarks:
      RunSearch(state, function);
      return std::nullopt;
    case F::kSelection:
      RunSelection(state);
      return std::nullopt;
    case F::kEditOrStatistics:
      EditOrStatistics(state);
      return std::nullopt;
    case F::kDelete:
      DeleteRecords(state);
      return std::nullopt;
    case F::kGotoLine:
      GotoLine(state);
      return std::nullopt;
    case F::kImport:
      return ImportMail(state.console, state.clock, state.config, state.init, state.remembered,
                        state);
    case F::kExport:
      ExportMail(state.console, state);
      return std::nullopt;
    case F::kPurge:
      if (!AskToPurge(state.console, state)) return std::nullopt;
      return PurgeBoard(
          state.console, state,
          DirectoryPart(state.config.mailboxPath + SystemFileName(DatabaseKind::kUsers)));
    case F::kForward:
      ForwardMail(state.console, state.config, state.remembered, state);
      return std::nullopt;
    case F::kSave:
      return SaveAndGoOn(state);
    case F::kUndo:
      return TakeBackNewestSave(state);
  }
  return std::nullopt;
}

}  // namespace dk
