#include "app/main_screen.h"

#include <string>

#include "app/about_screen.h"
#include "app/browse_menu_choice.h"
#include "app/config_dialog.h"
#include "app/editor_items.h"
#include "app/file_commands.h"
#include "app/mailbox_init.h"
#include "app/mailbox_owner.h"
#include "app/main_menu.h"
#include "app/tool_config.h"
#include "boards/board_scan.h"
#include "db/record_layout.h"
#include "platform/cp437.h"
#include "platform/lock_file.h"
#include "tools/append_dialog.h"
#include "tools/sort_file.h"
#include "ui/colour_roles.h"
#include "ui/footer_notice.h"
#include "ui/popup_menu.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

// The main screen has no help lines: its notices take their two rows, the identity the row
// below them.
constexpr int kMainNoticeRow = kHelpRow;
constexpr int kIdentityRow = kMainNoticeRow + 2;

constexpr std::string_view kMakerAddress = "DepotKeeper-Team, Funkweg 1"_cp;

void DrawSettingsBlock(App& app) {
  Console& con = app.console;
  // A value too long for its row (a damaged file) would wrap into the rows below and
  // scroll the screen: each setting keeps to its own row.
  auto line = [&con](const std::string& text) { con.WriteLine(text.substr(0, 80)); };
  SetColour(con, ColourRole::kSettings);
  con.SetCursor(10, 1);
  if (!app.init.systemFilesMissing) {
    line("Mailbox   : " + app.init.boxAddress);
    line("Header    : " + app.init.boxHeader);
    line("Sysop     : " + app.init.sysopCall);
    line("Mycall    : " + app.init.myCall);
    line("Userpfad  : " + app.init.userPath);
    line("Infopfad  : " + app.init.infoPath);
    if (!app.config.mailboxPath.empty()) line("Systempfad: " + app.config.mailboxPath);
  } else {
    line("Systemdateien der Mailbox nicht gefunden");
  }
  line("Editor    : " + app.config.editorCommand);
  con.Write("DOS       : ");
  const double os = app.config.hostOs;
  if (os == 1) con.WriteLine("MS-DOS");
  if (os == 2) con.WriteLine("Linux");
  if (os == 3) con.WriteLine("Win32");
  con.Write("Autosave  : ");
  con.WriteLine(app.config.autosave == 1 ? "EIN" : "AUS");
}

// The mailbox file an opening edits and saves; none at the top of a tree, which lists
// boards or trigger files and saves none.
std::string EditedFile(const App& app, DatabaseKind kind) {
  if (IsSystemFile(kind)) return app.config.mailboxPath + SystemFileName(kind);
  if (app.board.depth() == 0) return "";
  return app.board.scanRoot() + (kind == DatabaseKind::kTriggers ? ".QDV" : "\\LIST.QDV");
}

// A second DepotKeeper on the same file (another screen, a purge from cron) would undo what
// this one saves, or this one what it saves: the lock keeps it out from the scan of a
// level to the end of its opening.
Next LockAndBrowse(App& app) {
  const DatabaseKind kind = ChosenDatabase(app);
  FileLock lock;
  std::string refused;
  if (const std::string edited = EditedFile(app, kind);
      !edited.empty() && !lock.Take(edited, &refused)) {
    app.footerNotice = edited + " " + refused;
    app.board.StartAtTop();
    return Next::MainScreen;
  }
  if (IsBoardTree(kind)) BoardScan(app.console, app.config, app.init, app.board, kind);
  return BrowseMenuChoice(app);
}

// Without the mailbox's system files (the init file names the board paths) the board trees
// are not offered: the main screen comes back.
Next BrowseBoardTree(App& app, const std::string& root) {
  if (app.init.systemFilesMissing) return Next::MainScreen;
  app.board.ShowBelow(root);
  return LockAndBrowse(app);
}

}  // namespace

Next MainScreen(App& app) {
  Console& con = app.console;
  app.board.ClearSubPath();
  DrawScreenFrame(con);
  WriteAt(con, kTitleRow, 1, ColourRole::kTitle,
          std::string("Zelkor-Mailbox DepotKeeper V") + kVersionText);
  WriteAt(con, kTitleRow, 52, ColourRole::kTitle, kMakerAddress);
  WriteAt(con, 6, 1, ColourRole::kLogo, "    designed for");
  WriteAt(con, 7, 1, ColourRole::kLogo, " ≤≥ Zelkor Mailbox 1.40"_cp);
  DrawSettingsBlock(app);
  if (!app.footerNotice.empty()) {
    TellSysop(con, kMainNoticeRow, app.footerNotice);
    app.footerNotice.clear();
  }
  if (!app.identity.empty()) TellSysop(con, kIdentityRow, IdentityLine(app.identity));
  int chosen = MenuNumberOf(app.mainMenuChoice);
  PopupMenu(con, 48, 5, MainMenuText(), chosen);
  app.mainMenuChoice = MainItemAt(chosen);
  return Next::RunMenuChoice;
}

Next RunMenuChoice(App& app) {
  if (!app.mainMenuChoice) return Next::Exit;  // Esc
  const MainItem item = *app.mainMenuChoice;
  switch (item) {
    case MainItem::kUsers:
    case MainItem::kBoxes:
    case MainItem::kBids:
      return LockAndBrowse(app);
    case MainItem::kUserMail:
      return BrowseBoardTree(app, app.init.userPath);
    case MainItem::kInfoMail:
      return BrowseBoardTree(app, app.init.infoPath);
    case MainItem::kTriggers:
      return BrowseBoardTree(app, app.config.mailboxPath + "FWD");
    case MainItem::kInitFile:
    case MainItem::kSyslog:  // the mailbox's files: not offered without them either
      if (!app.init.systemFilesMissing) EditMailboxFile(app, item);
      return Next::MainScreen;
    case MainItem::kAppendFile:
      AppendSystemFile(app.console, app.footerNotice, UndoPlaceOf(app.config));
      return Next::MainScreen;
    case MainItem::kSortFile:
      SortSystemFile(app.console, app.footerNotice, UndoPlaceOf(app.config));
      return Next::MainScreen;
    case MainItem::kConfiguration:
      ConfigDialog(app);
      return Next::MainScreen;
    case MainItem::kAuthor:
      AboutScreen(app);
      return Next::MainScreen;
    case MainItem::kExit:
      return Next::Exit;
  }
  return Next::Exit;  // not reached: every item returns above
}

void RunProgram(App& app) {
  ReadToolConfig(app.config);
  RunStartedProgram(app);
}

void RunStartedProgram(App& app) {
  app.browser.fieldCursor = 1;
  ReadMailboxInit(app.config, app.init);
  Next next = Next::MainScreen;
  while (next != Next::Exit) next = next == Next::MainScreen ? MainScreen(app) : RunMenuChoice(app);
  SetColour(app.console, ColourRole::kPlainScreen);
  app.console.Clear();
}

}  // namespace dk
