// The detail editor, the search, go-to-line and the statistics as the sysop reaches them:
// keys into the whole browser on a mailbox tree, the files on disk checked afterwards.
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "support/browser_fixture.h"

namespace dk {
namespace {

using testing::CallOf;
using testing::Mailbox;
using testing::Padded;
using testing::UserFile;

std::string UserOnDisk(const Mailbox& m, const char* file, int n) {
  return m.dir.Read(file).substr(static_cast<std::size_t>(n - 1) * 512, 512);
}

// Insert twice (records 2 and 3 marked, the cursor on 4), Return, down to the name, Return,
// the old name deleted and a new one typed.
void EditTheNameOfRecord4WithTwoMarks(VirtualConsole& keys) {
  keys.PressScan(kScanInsert);
  keys.PressScan(kScanInsert);
  keys.Press(kEnter);
  keys.PressScan(kScanDown);
  keys.Press(kEnter);
  for (int i = 0; i < 4; ++i) keys.PressScan(kScanDelete);
  keys.Type("Uli");
  keys.Press(kEnter);
}

TEST(DetailScenario, NameEditedWithMarksGoesIntoTheWorkingCopyAtOnce) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(20));
  const std::string before = m.dir.Read("MB/users.qdv");
  EditTheNameOfRecord4WithTwoMarks(m.t.console);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.console.screen().Text(6, 1, 20), "X Name      : Uli   ");
  EXPECT_EQ(m.t.console.screen().Text(10, 1, 24), "  Passwort  : ****** (6)");
  for (int n : {2, 3, 4}) {
    EXPECT_EQ(UserOnDisk(m, "MB/2users.qdv", n).substr(7, 15), Padded("Uli", 15)) << n;
  }
  EXPECT_TRUE(UserOnDisk(m, "MB/2users.qdv", 5) == UserOnDisk(m, "MB/users.qdv", 5));
  EXPECT_TRUE(m.dir.Read("MB/users.qdv") == before);  // the mailbox's file waits for the save
}

// A call sign pasted right after the Return that opens its field arrives with it in one
// burst: every character lands in the field, the Return itself none.
TEST(DetailScenario, CallSignPastedInOneBurstIsStoredWhole) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(20));
  m.t.console.Press(kEnter);  // the detail view of the first user, the cursor on the call
  m.t.console.Press(kEnter);
  for (char c : std::string_view("qr7abc")) m.t.console.PressPending(c);
  m.t.console.PressPending(kEnter);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.console.screen().Text(5, 1, 20), "X Rufzeichen: QR7ABC");
  EXPECT_EQ(UserOnDisk(m, "MB/2users.qdv", 2).substr(0, 7), std::string("QR7ABC\0", 7));
}

// A call sign the field does not take is not shown as if it were: the view shows the call
// the record holds, and row 24 says why.
TEST(DetailScenario, RefusedCallSignIsToldAndTheStoredOneShown) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(20));
  const std::string before = m.dir.Read("MB/users.qdv");
  m.t.console.Press(kEnter);  // the detail view of the first user, the cursor on the call
  m.t.console.Press(kEnter);
  for (int i = 0; i < 3; ++i) m.t.console.PressScan(kScanDelete);
  m.t.console.Type("12abcd");
  m.t.console.Press(kEnter);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.console.screen().Text(5, 1, 20), "X Rufzeichen: DA2   ");
  EXPECT_EQ(m.t.Row(24), Padded("Kein g\x81ltiges Rufzeichen, nicht \x81"
                                "bernommen",
                                80, ' '));
  EXPECT_TRUE(m.dir.Read("MB/2users.qdv") == before);
}

TEST(DetailScenario, NameEditedWithMarksAndSaved) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(20));
  const std::string before = m.dir.Read("MB/users.qdv");
  EditTheNameOfRecord4WithTwoMarks(m.t.console);
  m.t.console.Press(kEsc);
  m.t.console.PressScan(kScanF10);
  EXPECT_EQ(m.Browse(DatabaseKind::kUsers),
            Next::RunMenuChoice);  // saved: the database is opened anew
  m.t.console.Press(kEsc);
  EXPECT_EQ(m.Browse(DatabaseKind::kUsers), Next::MainScreen);  // and left
  std::string expected = before;
  for (int n : {2, 3, 4}) expected.replace((n - 1) * 512 + 7, 15, Padded("Uli", 15));
  const std::string after = m.dir.Read("MB/users.qdv");
  ASSERT_EQ(after.size(), expected.size());
  for (int n = 1; n <= 20; ++n) {
    EXPECT_TRUE(UserOnDisk(m, "MB/users.qdv", n) == expected.substr((n - 1) * 512, 512)) << n;
  }
  EXPECT_FALSE(m.dir.Exists("MB/2users.qdv"));
}

TEST(DetailScenario, FlagEditShowsAtOnceAndRefusedFlagsStayOut) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(5));
  VirtualConsole& keys = m.t.console;
  keys.Press(kEnter);
  for (int i = 0; i < 3; ++i) keys.PressScan(kScanRight);  // flag H
  keys.Press(kEnter);
  keys.Press('3');
  keys.Press(kEnter);  // refused
  keys.Press(kEnter);
  keys.Press('2');
  keys.Press(kEnter);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.console.screen().Text(5, 49, 3), "102");
  EXPECT_EQ(m.t.At(6, 51), (Cell{'X', kGreen, kBlack}));
  EXPECT_EQ(UserOnDisk(m, "MB/2users.qdv", 2)[213], '\x02');
}

TEST(SearchScenario, F3FindsAndF2GoesToALine) {
  Mailbox m;
  std::string file = UserFile(300);
  file.replace(250 * 512, 7, Padded("QX9ZZ", 7));
  m.dir.Write("MB/users.qdv", file);
  VirtualConsole& keys = m.t.console;
  keys.PressScan(kScanF3);
  keys.Type("qx9zz");
  keys.Press(kEnter);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.console.screen().Text(20, 2, 12), " 250 / 300 \xC4");
  EXPECT_EQ(m.CallOnRow(19), "QX9ZZ");
  EXPECT_EQ(m.t.At(19, 1).bg, kRed);

  keys.PressScan(kScanF2);
  keys.Type("301");
  keys.Press(kEnter);  // out of range: asked again
  for (int i = 0; i < 3; ++i) keys.PressScan(kScanDelete);
  keys.Type("7");
  keys.Press(kEnter);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.console.screen().Text(20, 2, 10), " 6 / 300 \xC4");
  EXPECT_EQ(m.t.app.remembered.gotoText, "7");
}

// A search that goes through to the last record without a match says so; one that finds,
// marks or unmarks says nothing, the cursor or the marks showing what it did.
TEST(SearchScenario, NoMatchIsTold) {
  struct Case {
    Key key;
    const char* term;
    bool found;
  };
  const Case cases[] = {
      {Key::Extended(kScanF3), "qx9zz", false}, {Key::Extended(kScanF3), "da7", true},
      {Key::Char('+'), "qx9*", false},          {Key::Char('+'), "da1*", true},
      {Key::Char('-'), "*zz", false},
  };
  for (const Case& c : cases) {
    Mailbox m;
    m.dir.Write("MB/users.qdv", UserFile(30));
    VirtualConsole& keys = m.t.console;
    keys.Press(c.key);
    keys.Type(c.term);
    keys.Press(kEnter);
    m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
    EXPECT_EQ(m.t.Row(24), Padded(c.found ? "" : "Nicht gefunden", 80, ' ')) << c.term;
    if (!c.found) {
      EXPECT_EQ(m.t.app.browser.currentRecord, 2) << c.term;
    }
  }
}

// A key that the loops looking at every record do not find: only a wait takes it.
void PressAfterTheLoop(VirtualConsole& keys, Key key) {
  keys.PressAfterPolls(key, 1 << 20);
}

TEST(SearchScenario, MarkByTermThenInvertFromTheMenu) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(30));
  VirtualConsole& keys = m.t.console;
  keys.Press('+');
  keys.Type("da1*");  // DA10 to DA19
  keys.Press(kEnter);
  PressAfterTheLoop(keys, Key::Char(' '));  // the menu, down to "Markierung umkehren"
  for (int i = 0; i < 5; ++i) keys.PressScan(kScanDown);
  keys.Press(kEnter);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.Row(21).substr(0, 26), "Markiert: 19 ( 4864 Bytes)");
  EXPECT_EQ(m.t.At(5, 1), (Cell{'D', kBlue, kBrown}));    // DA2, marked, under the cursor
  EXPECT_EQ(m.t.At(13, 1), (Cell{'D', kGreen, kBlack}));  // DA10, no longer marked
}

TEST(StatisticsScenario, F1CountsAndTheKeyGoesBackToTheList) {
  Mailbox m;
  std::string file = UserFile(12);
  file.replace(4 * 512, 375, std::string(375, '\0'));  // record 5 erased
  file.replace(7 * 512 + 68, 4, Padded("??", 4));      // record 8 without language
  m.dir.Write("MB/users.qdv", file);
  VirtualConsole& keys = m.t.console;
  keys.PressScan(kScanF1);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);  // stops at the wait for a key under the result
  // Record 1 of the file, with no name and no home mailbox, is the mailbox's own and no
  // user; the erased record 5 is an empty slot.
  EXPECT_EQ(m.t.Row(6).substr(0, 16), std::string(" 10 User gezählt"_cp));
  EXPECT_EQ(m.t.Row(7).substr(0, 23), "User ohne Home-BBS:  0 ");
  EXPECT_EQ(m.t.Row(8).substr(0, 23), "User ohne Namen   :  0 ");
  EXPECT_EQ(m.t.Row(9).substr(0, 23), "User ohne Sprache :  1 ");
  EXPECT_EQ(m.t.Row(10).substr(0, 39),
            std::string(" 11 Plätze ab Satz 2, davon leer: 1 "_cp) + "   ");

  keys.PressScan(kScanF1);
  PressAfterTheLoop(keys, Key::Char('x'));  // the key under the result: back to the list
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.CallOnRow(5), CallOf(2));
  EXPECT_EQ(m.t.Row(2).substr(0, 19), std::string(19, ' '));
}

}  // namespace
}  // namespace dk
