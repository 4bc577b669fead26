// The settings block of the main screen as start-up reads it from real files.
#include <gtest/gtest.h>

#include "app/main_screen.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk {
namespace {

using testing::TempDir;
using testing::TestApp;

// Start-up up to the main menu's wait, so the screen can be read.
void StartUp(TestApp& t) {
  EXPECT_THROW(RunProgram(t.app), ScriptUsedUp);
}

std::string Left(const TestApp& t, int row, std::size_t n) {
  return t.Row(row).substr(0, n);
}

const char* const kInitFile =
    "BOXADDRESS qb0xyz.dl.eu\r\nBOXHEADER Mailbox Nord\r\nSYSOPCALL qa1abc\r\n"
    "MYCALL qb0xyz-8\r\nUSERPATH user\r\nINFOPATH d:/mail/info\r\n";

TEST(SettingsBlock, NoSettingsFileShowsTheDefaults) {
  TempDir dir;
  TestApp t;
  StartUp(t);
  EXPECT_EQ(Left(t, 10, 41), "Systemdateien der Mailbox nicht gefunden ");
  EXPECT_EQ(Left(t, 11, 17), "Editor    : EDIT ");
  EXPECT_EQ(Left(t, 12, 19), "DOS       : MS-DOS ");
  EXPECT_EQ(Left(t, 13, 16), "Autosave  : AUS ");
  for (int row = 14; row <= 19; ++row) EXPECT_EQ(Left(t, row, 40), std::string(40, ' '));
}

TEST(SettingsBlock, InitFileInTheCurrentDirectoryAndNoMailboxPath) {
  TempDir dir;
  dir.Write("init.qdv", kInitFile);
  TestApp t;
  StartUp(t);
  EXPECT_EQ(Left(t, 10, 25), "Mailbox   : QB0XYZ.DL.EU ");
  EXPECT_EQ(Left(t, 11, 27), "Header    : [Mailbox Nord] ");
  EXPECT_EQ(Left(t, 12, 19), "Sysop     : QA1ABC ");
  EXPECT_EQ(Left(t, 13, 19), "Mycall    : QB0XYZ ");
  EXPECT_EQ(Left(t, 14, 17), "Userpfad  : USER ");
  EXPECT_EQ(Left(t, 15, 25), "Infopfad  : D:\\MAIL\\INFO ");
  EXPECT_EQ(Left(t, 16, 17), "Editor    : EDIT ");  // no "Systempfad: " row
  EXPECT_EQ(Left(t, 17, 19), "DOS       : MS-DOS ");
  EXPECT_EQ(Left(t, 18, 16), "Autosave  : AUS ");
  EXPECT_EQ(Left(t, 19, 40), std::string(40, ' '));
}

TEST(SettingsBlock, EveryLineFillsRows10To19) {
  TempDir dir;
  dir.Write("DPKR.CFG", "QDVPATH MBX\\\r\nEDITOR  JOE -NOBACKUP\r\nDOS     2 \r\nSAVE    1 \r\n");
  dir.Write("mbx/INIT.QDV", kInitFile);
  TestApp t;
  StartUp(t);
  EXPECT_EQ(Left(t, 10, 25), "Mailbox   : QB0XYZ.DL.EU ");
  EXPECT_EQ(Left(t, 14, 21), "Userpfad  : MBX\\USER ");
  EXPECT_EQ(Left(t, 16, 17), "Systempfad: MBX\\ ");
  EXPECT_EQ(Left(t, 17, 26), "Editor    : JOE -NOBACKUP ");
  EXPECT_EQ(Left(t, 18, 18), "DOS       : Linux ");
  EXPECT_EQ(Left(t, 19, 16), "Autosave  : EIN ");
  EXPECT_EQ(t.At(19, 1).fg, kBrown);
}

struct OsCase {
  const char* dosLine;
  const char* row12;  // with the init file missing the OS name is on row 12
  const char* row13;
};

class SettingsBlockOs : public ::testing::TestWithParam<OsCase> {};

TEST_P(SettingsBlockOs, NameOrNoLineEnd) {
  TempDir dir;
  dir.Write("DPKR.CFG", std::string("EDITOR vi\r\n") + GetParam().dosLine + "SAVE 2\r\n");
  TestApp t;
  StartUp(t);
  std::string row12 = GetParam().row12, row13 = GetParam().row13;
  EXPECT_EQ(Left(t, 12, row12.size()), row12);
  EXPECT_EQ(Left(t, 13, row13.size()), row13);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingsBlockOs,
    ::testing::Values(OsCase{"DOS 1\r\n", "DOS       : MS-DOS ", "Autosave  : AUS "},
                      OsCase{"DOS 2\r\n", "DOS       : Linux ", "Autosave  : AUS "},
                      OsCase{"DOS 3\r\n", "DOS       : Win32 ", "Autosave  : AUS "},
                      // No DOS line: 0, and the autosave label follows on the same row.
                      OsCase{"", "DOS       : Autosave  : AUS ", "                    "},
                      OsCase{"DOS 4\r\n", "DOS       : Autosave  : AUS ", "                    "},
                      OsCase{"DOS 1.5\r\n", "DOS       : Autosave  : AUS ",
                             "                    "}));

// Main-menu item n from item 1, then Enter.
void Choose(VirtualConsole& console, int from, int item) {
  for (int i = from; i < item; ++i) console.PressScan(kScanDown);
  console.Press(kEnter);
}

TEST(SettingsBlock, WithoutSystemFilesItems4To8BringBackTheMainScreen) {
  TempDir dir;
  TestApp t;
  for (int item = 4; item <= 8; ++item) Choose(t.console, item == 4 ? 1 : item - 1, item);
  StartUp(t);
  EXPECT_EQ(t.app.mainMenuChoice, MainItem::kSyslog);
  EXPECT_EQ(t.app.board.scanRoot(), "");  // no board scan was set up
  EXPECT_TRUE(t.runner.calls.empty());
  EXPECT_EQ(t.At(13, 49).bg, kGreen);  // back in the menu, on item 8
  EXPECT_EQ(t.Row(22), std::string(80, ' '));
}

TEST(SettingsBlock, WithoutSystemFilesItems1To3StillOpenTheirDatabase) {
  TempDir dir;
  for (int item = 1; item <= 3; ++item) {
    TestApp t;
    Choose(t.console, 1, item);
    StartUp(t);
    // The browser looked for the file and said so on the main screen.
    EXPECT_EQ(t.Row(22).substr(0, 22), "Datei nicht gefunden. ") << "item " << item;
  }
}

TEST(SettingsBlock, WithSystemFilesItem4ScansTheUserBoards) {
  TempDir dir;
  dir.Write("init.qdv", kInitFile);
  TestApp t;
  Choose(t.console, 1, 4);
  StartUp(t);
  EXPECT_EQ(t.app.board.scanRoot(), "USER");
}

}  // namespace
}  // namespace dk
