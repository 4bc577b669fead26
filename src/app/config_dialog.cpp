#include "app/config_dialog.h"

#include <string>

#include "app/mailbox_init.h"
#include "app/mailbox_owner.h"
#include "app/tool_config.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "ui/colour_roles.h"
#include "ui/footer_notice.h"
#include "ui/line_editor.h"
#include "ui/popup_menu.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

enum ConfigItem { kMailboxPath = 1, kEditor, kHostOs, kAutosave, kLoad, kSave };

constexpr std::string_view kConfigItems =
    "Mailboxpfad|Editor|Betriebsystem|Autosave|Laden|Speichern";
constexpr std::string_view kHostOsItems = "MS-DOS|Linux|Win32";
// Below the two rows of the warning that goes with the choice of the host system.
constexpr int kSettingsNoticeRow = kPromptRow + 2;

// Started as root, the tool works with the rights of one user for the whole run: a mailbox
// of another owner keeps the path it had.
void KeepPathOfAnotherOwner(App& app, const std::string& before) {
  if (!app.startedAsRoot) return;
  const std::string refusal = MailboxPathRefusal(app.config);
  if (refusal.empty()) return;
  app.config.mailboxPath = before;
  TellSysop(app.console, kSettingsNoticeRow, refusal);
}

void EditMailboxPath(App& app) {
  std::string& path = app.config.mailboxPath;
  const std::string before = path;
  LineEditor(app.console, 1, kPromptRow, 80, path);
  path = UpperAscii(path);
  if (!path.empty() && path.back() != '\\') path += '\\';
  KeepPathOfAnotherOwner(app, before);
}

void LoadSettings(App& app) {
  const std::string before = app.config.mailboxPath;
  ReadToolConfig(app.config, app.configFile);
  KeepPathOfAnotherOwner(app, before);
}

void EditEditorCommand(App& app) {
  LineEditor(app.console, 1, kPromptRow, 80, app.config.editorCommand);
  app.config.editorCommand = UpperAscii(app.config.editorCommand);
}

void ChooseHostOs(App& app) {
  Console& con = app.console;
  WriteAt(con, kPromptRow, 10, ColourRole::kPrompt,
          "ACHTUNG: Die Wahl des falschen Betriebsystems kann die");
  WriteAt(con, kPromptRow + 1, 10, ColourRole::kPrompt,
          "         Systemdateien der Mailbox zerstören!!"_cp);
  int& choice = app.remembered.osChoice;
  PopupMenu(con, 30, 15, kHostOsItems, choice);
  if (choice >= 1 && choice <= 3) app.config.hostOs = choice;
}

// A failed save is shown at once in the footer and again on the main screen; a later save
// that works takes the message back.
void SaveSettings(App& app) {
  if (WriteToolConfig(app.config, app.configFile)) {
    if (!app.footerNotice.empty())
      WriteAt(app.console, kSettingsNoticeRow, 1, ColourRole::kNotice, std::string(80, ' '));
    app.footerNotice.clear();
    return;
  }
  app.footerNotice = ConfigNotSavedText();
  WriteAt(app.console, kSettingsNoticeRow, 1, ColourRole::kNotice, app.footerNotice);
}

}  // namespace

std::string_view ConfigNotSavedText() {
  return "Fehler: DPKR.CFG konnte nicht gespeichert werden."_cp;
}

void ConfigDialog(App& app) {
  int& choice = app.remembered.configChoice;
  for (;;) {
    PopupMenu(app.console, 52, 8, kConfigItems, choice);
    switch (choice) {
      case kMailboxPath:
        EditMailboxPath(app);
        break;
      case kEditor:
        EditEditorCommand(app);
        break;
      case kHostOs:
        ChooseHostOs(app);
        break;
      case kAutosave:
        app.config.autosave = 1 - app.config.autosave;
        break;
      case kLoad:
        LoadSettings(app);
        break;
      case kSave:
        SaveSettings(app);
        break;
      default:
        ReadMailboxInit(app.config, app.init);
        return;
    }
  }
}

}  // namespace dk
