/*
 * Feeds scripted key presses to the configuration dialog on a virtual console and checks the
 * settings, the screen and the saved file. The keys are queued before the dialog is called. If
 * they run out while a menu waits, ScriptUsedUp is thrown and the screen stays as last drawn,
 * which is how tests look at an open menu. A test that ends with Esc lets the dialog return
 * normally. The last tests enter through the main menu, to see what the main screen shows during
 * and after the dialog.
 */
#include "app/config_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/main_screen.h"
#include "platform/cp437.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using testing::TestApp;

// The dialog's menu starts on item 1 the first time; this moves the highlight down to item.
void ChooseItem(VirtualConsole& console, int from, int item) {
  // Sends item - from downs, so 1 to 4 is three downs and Enter, and equal numbers send Enter
  // alone. `from` must be where the highlight really stands, and not below `item`, as the loop
  // never moves up.
  for (int i = from; i < item; ++i) console.PressScan(kScanDown);
  console.Press(kEnter);
}

// Drive C: lies in the test's directory.
struct ConfigDialogTest : ::testing::Test {
  // The order of the members matters: the drive variable needs the directory's path, and the app
  // is built once the variable is set.
  TempDir dir;
  ScopedEnv drive{"DPKR_DRIVE_C", dir.path()};
  TestApp t;
};

TEST_F(ConfigDialogTest, TypedPathIsUpperCasedAndEndsInABackslash) {
  ChooseItem(t.console, 1, 1);
  t.console.Type("c:\\box");
  t.console.Press(kEnter);
  t.console.Press(kEsc);
  ConfigDialog(t.app);
  EXPECT_EQ(t.app.config.mailboxPath, "C:\\BOX\\");
  // No key left over means the editor took the first Enter and the menu took the Esc.
  EXPECT_EQ(t.console.KeysLeft(), 0u);
}

TEST_F(ConfigDialogTest, PathEditAbandonedWithEscIsStillUpperCasedAndEnded) {
  // Esc does not bring back the text as it was: upper case and the closing backslash are applied
  // on this way out too.
  t.app.config.mailboxPath = "c:\\mbx";
  ChooseItem(t.console, 1, 1);
  t.console.Press(kEsc);  // leaves the editor
  t.console.Press(kEsc);  // leaves the dialog
  ConfigDialog(t.app);
  EXPECT_EQ(t.app.config.mailboxPath, "C:\\MBX\\");
}

TEST_F(ConfigDialogTest, EmptyPathGetsNoBackslash) {
  t.app.config.mailboxPath = "x";
  ChooseItem(t.console, 1, 1);
  // One Delete empties the field, so the cursor starts on the first character. An empty path must
  // stay empty, as a lone backslash would be a path of its own.
  t.console.PressScan(kScanDelete);
  t.console.Press(kEnter);
  t.console.Press(kEsc);
  ConfigDialog(t.app);
  EXPECT_EQ(t.app.config.mailboxPath, "");
}

TEST_F(ConfigDialogTest, EditorCommandIsUpperCased) {
  t.app.config.editorCommand = "EDIT";
  ChooseItem(t.console, 1, 2);
  // Nothing of the old EDIT is left after typing, and unlike the path the command gets no
  // backslash.
  t.console.Type("joe -n");
  t.console.Press(kEnter);
  t.console.Press(kEsc);
  ConfigDialog(t.app);
  EXPECT_EQ(t.app.config.editorCommand, "JOE -N");
}

TEST_F(ConfigDialogTest, AutosaveToggledTwiceIsAsBefore) {
  t.app.config.autosave = 1;
  // The Enter sent here is the first toggle, 1 to 0, and the next one goes back to 1.
  ChooseItem(t.console, 1, 4);
  t.console.Press(kEnter);  // the highlight stays on Autosave
  t.console.Press(kEsc);
  ConfigDialog(t.app);
  EXPECT_EQ(t.app.config.autosave, 1);
}

TEST_F(ConfigDialogTest, AutosaveTwoTogglesToMinusOne) {
  // The toggle behaves as 1 - value: 0 and 1 change places, while 2 gives 1 - 2 = -1. A value
  // outside 0 and 1 is not brought back into range.
  t.app.config.autosave = 2;
  ChooseItem(t.console, 1, 4);
  t.console.Press(kEsc);
  ConfigDialog(t.app);
  EXPECT_EQ(t.app.config.autosave, -1);
}

TEST_F(ConfigDialogTest, MenuStartsOnTheItemChosenLastAndOnItem1AfterEsc) {
  ChooseItem(t.console, 1, 4);
  EXPECT_THROW(ConfigDialog(t.app), ScriptUsedUp);  // stopped in the menu shown again
  EXPECT_EQ(t.app.remembered.configChoice, 4);
  // Item n of the menu stands on row 8 + n, so item 4 is on row 12 and item 1 on row 9. The green
  // background marks the highlight.
  EXPECT_EQ(t.console.screen().Text(12, 53, 8), "Autosave");
  EXPECT_EQ(t.At(12, 53).bg, kGreen);
  EXPECT_EQ(t.At(9, 53).bg, kBlack);

  // Opened again, the menu is on item 4. Leaving by Esc stores 0, and with 0 the next call starts
  // on item 1.
  t.console.Press(kEsc);
  ConfigDialog(t.app);
  EXPECT_EQ(t.app.remembered.configChoice, 0);
  EXPECT_THROW(ConfigDialog(t.app), ScriptUsedUp);
  EXPECT_EQ(t.console.screen().Text(9, 53, 11), "Mailboxpfad");
  EXPECT_EQ(t.At(9, 53).bg, kGreen);
}

TEST_F(ConfigDialogTest, HostOsMenuWithWarningLinesAndItsOwnMemory) {
  t.app.config.hostOs = 1;
  ChooseItem(t.console, 1, 3);
  // These keys go to the operating system menu that item 3 has just opened, so the counting starts
  // at 1 again.
  ChooseItem(t.console, 1, 2);  // Linux
  // The outer menu still has its highlight on item 3, so Enter alone opens the inner menu a second
  // time. The script ends there, with both menus on the screen.
  t.console.Press(kEnter);      // Betriebsystem again
  EXPECT_THROW(ConfigDialog(t.app), ScriptUsedUp);
  EXPECT_EQ(t.app.config.hostOs, 2);
  // The OS menu at column 30, row 15 starts on Linux the second time.
  EXPECT_EQ(t.console.screen().Text(17, 31, 6), "Linux ");
  EXPECT_EQ(t.At(17, 31).bg, kGreen);
  EXPECT_EQ(t.At(16, 31).bg, kBlack);
  EXPECT_EQ(t.console.screen().Text(21, 10, 54),
            "ACHTUNG: Die Wahl des falschen Betriebsystems kann die");
  // \x94 is the o with two dots in code page 437, the character set of the screen.
  EXPECT_EQ(t.console.screen().Text(22, 10, 46),
            "         Systemdateien der Mailbox zerst\x94ren!!");
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(t.At(21, 10), (Cell{'A', kGrey, kBlue}));
}

TEST_F(ConfigDialogTest, EscInTheHostOsMenuChangesNothingAndTheWarningStays) {
  t.app.config.hostOs = 3;
  ChooseItem(t.console, 1, 3);
  // The highlight is moved before Esc to show that moving alone chooses nothing: hostOs stays 3.
  t.console.PressScan(kScanDown);
  t.console.Press(kEsc);  // leaves the OS menu
  t.console.Press(kEsc);  // leaves the dialog
  ConfigDialog(t.app);
  EXPECT_EQ(t.app.config.hostOs, 3);
  EXPECT_EQ(t.app.remembered.osChoice, 0);
  EXPECT_EQ(t.console.screen().Text(21, 10, 7), "ACHTUNG");
  EXPECT_EQ(t.console.screen().Text(22, 19, 13), "Systemdateien");
}

TEST_F(ConfigDialogTest, LoadWithoutAFileGivesTheDefaults) {
  // Path, editor and system all differ from the values expected below, so loading must have
  // replaced them.
  t.app.config = ToolConfig{"C:\\MBX\\", "JOE", 3, 1};
  ChooseItem(t.console, 1, 5);
  t.console.Press(kEsc);
  ConfigDialog(t.app);
  EXPECT_EQ(t.app.config.mailboxPath, "");
  EXPECT_EQ(t.app.config.editorCommand, "EDIT");
  EXPECT_EQ(t.app.config.hostOs, 1);
  EXPECT_EQ(t.app.config.autosave, 1);
}

TEST_F(ConfigDialogTest, LoadReadsTheFile) {
  // A keyword takes eight columns, the number lines end in a blank, and lines end in CR LF. The
  // editor stays "vi": only text edited in the dialog is put in upper case, not text that is
  // loaded.
  dir.Write("DPKR.CFG", "QDVPATH C:\\MBX\\\r\nEDITOR  vi\r\nDOS     3 \r\nSAVE    1 \r\n");
  ChooseItem(t.console, 1, 5);
  t.console.Press(kEsc);
  ConfigDialog(t.app);
  EXPECT_EQ(t.app.config.mailboxPath, "C:\\MBX\\");
  EXPECT_EQ(t.app.config.editorCommand, "vi");
  EXPECT_EQ(t.app.config.hostOs, 3);
  EXPECT_EQ(t.app.config.autosave, 1);
}

TEST_F(ConfigDialogTest, SaveWritesTheSettingsFile) {
  t.app.config = ToolConfig{"C:\\MBX\\", "EDIT", 2, 0};
  ChooseItem(t.console, 1, 4);  // autosave on
  // The highlight is still on item 4 after the toggle, so two downs reach item 6. The saved file
  // must show the toggled value 1, not the 0 set above.
  ChooseItem(t.console, 4, 6);
  t.console.Press(kEsc);
  ConfigDialog(t.app);
  EXPECT_EQ(dir.Read("DPKR.CFG"),
            "QDVPATH C:\\MBX\\\r\nEDITOR  EDIT\r\nDOS     2 \r\nSAVE    1 \r\n");
  EXPECT_EQ(t.app.footerNotice, "");
}

TEST_F(ConfigDialogTest, FailedSaveIsShownAtOnceAndOnTheMainScreen) {
  // A directory with the name of the settings file makes the save fail whatever rights the test
  // runs with.
  dir.MakeDir("DPKR.CFG");
  ChooseItem(t.console, 1, 6);
  EXPECT_THROW(ConfigDialog(t.app), ScriptUsedUp);
  const std::string notice(ConfigNotSavedText());
  EXPECT_EQ(t.console.screen().Text(23, 1, static_cast<int>(notice.size())), notice);
  EXPECT_EQ(t.At(23, 1).bg, kBlue);

  t.console.Press(kEsc);
  ConfigDialog(t.app);
  // The failure outlasts the call that met it: the dialog showed it on row 23, and the main screen
  // takes it from footerNotice and shows it on row 22.
  EXPECT_EQ(t.app.footerNotice, notice);
  EXPECT_THROW(MainScreen(t.app), ScriptUsedUp);
  EXPECT_EQ(t.console.screen().Text(22, 1, static_cast<int>(notice.size())), notice);
  EXPECT_EQ(t.app.footerNotice, "");  // shown once
}

TEST_F(ConfigDialogTest, SaveThatWorksAfterAFailureTakesTheMessageBack) {
  dir.MakeDir("DPKR.CFG");
  ChooseItem(t.console, 1, 6);
  EXPECT_THROW(ConfigDialog(t.app), ScriptUsedUp);
  std::filesystem::remove(dir.Host("DPKR.CFG"));
  // The dialog opens on item 6, chosen last, so Enter alone saves again. With the directory gone
  // the save works, and both the notice and its row on the screen must be cleared.
  t.console.Press(kEnter);  // Speichern again
  t.console.Press(kEsc);
  ConfigDialog(t.app);
  EXPECT_EQ(t.app.footerNotice, "");
  EXPECT_EQ(t.Row(23), std::string(80, ' '));
  EXPECT_TRUE(dir.Exists("DPKR.CFG"));
}

// Through the main menu: item 11 is three steps up from item 1.
void OpenDialogFromTheMainMenu(VirtualConsole& console) {
  // Up on item 1 goes round to the end of the menu.
  for (int i = 0; i < 3; ++i) console.PressScan(kScanUp);
  console.Press(kEnter);
}

TEST_F(ConfigDialogTest, MainScreenKeepsItsValuesWhileTheDialogRuns) {
  OpenDialogFromTheMainMenu(t.console);
  ChooseItem(t.console, 1, 4);
  EXPECT_THROW(RunProgram(t.app), ScriptUsedUp);  // stopped in the dialog's menu
  // The setting has already changed, but the main screen around the dialog still shows AUS, as it
  // was drawn before.
  EXPECT_EQ(t.app.config.autosave, 1);
  EXPECT_EQ(t.Row(13).substr(0, 15), "Autosave  : AUS");
}

TEST_F(ConfigDialogTest, LeavingRereadsTheInitFileFromTheNewPath) {
  // USERPATH and INFOPATH are relative here: "user" must come out below the new mailbox path, as
  // C:\BOX\USER.
  dir.Write("BOX/INIT.QDV",
            "BOXADDRESS qb0xyz.dl.eu\r\nBOXHEADER Nord\r\nSYSOPCALL qa1abc\r\nMYCALL qb0xyz-8\r\n"
            "USERPATH user\r\nINFOPATH info\r\n");
  OpenDialogFromTheMainMenu(t.console);
  ChooseItem(t.console, 1, 1);
  t.console.Type("c:\\box");
  t.console.Press(kEnter);
  t.console.Press(kEsc);
  EXPECT_THROW(RunProgram(t.app), ScriptUsedUp);  // stopped in the main menu
  EXPECT_EQ(t.Row(10).substr(0, 24), "Mailbox   : QB0XYZ.DL.EU");
  EXPECT_EQ(t.Row(11).substr(0, 18), "Header    : [Nord]");
  EXPECT_EQ(t.Row(12).substr(0, 18), "Sysop     : QA1ABC");
  EXPECT_EQ(t.Row(13).substr(0, 18), "Mycall    : QB0XYZ");
  EXPECT_EQ(t.Row(14).substr(0, 23), "Userpfad  : C:\\BOX\\USER");
  EXPECT_EQ(t.Row(15).substr(0, 23), "Infopfad  : C:\\BOX\\INFO");
  // The blank after the backslash is part of the check, so that a longer path would not pass.
  EXPECT_EQ(t.Row(16).substr(0, 20), "Systempfad: C:\\BOX\\ ");
  EXPECT_EQ(t.Row(17).substr(0, 16), "Editor    : EDIT");
  EXPECT_EQ(t.app.mainMenuChoice, MainItem::kConfiguration);
  EXPECT_EQ(t.At(16, 49).bg, kGreen);  // the highlight on "Konfiguration"
}

TEST_F(ConfigDialogTest, LeavingWithAPathThatHasNoInitFile) {
  // This init file lies in the root of the drive, not below C:\NOTHING, and must not stand in for
  // the missing one.
  dir.Write("init.qdv", "SYSOPCALL qa1abc\r\n");
  OpenDialogFromTheMainMenu(t.console);
  ChooseItem(t.console, 1, 1);
  t.console.Type("c:\\nothing");
  t.console.Press(kEnter);
  t.console.Press(kEsc);
  EXPECT_THROW(RunProgram(t.app), ScriptUsedUp);
  EXPECT_TRUE(t.app.init.systemFilesMissing);
  EXPECT_EQ(t.Row(10).substr(0, 41), "Systemdateien der Mailbox nicht gefunden ");
  // Without mailbox data one message line takes the place of its rows, and the editor line moves
  // up from row 17 to row 11.
  EXPECT_EQ(t.Row(11).substr(0, 16), "Editor    : EDIT");
}

}  // namespace
}  // namespace dk
