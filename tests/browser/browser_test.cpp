#include "browser/browser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>

#include "platform/working_files.h"
#include "support/board_steps.h"
#include "support/browser_fixture.h"

namespace dk {
namespace {

using testing::BidBytes;
using testing::CallOf;
using testing::Mailbox;
using testing::PlaceLevel;
using testing::UserFile;

constexpr Cell kBlackCell{' ', kGrey, kBlack};

TEST(Browser, UserDatabaseHomeAndEnd) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(100));
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  // The first opening: records 2 to 16, the cursor on record 2.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(m.CallOnRow(5 + i), CallOf(2 + i));
  EXPECT_EQ(m.t.console.screen().Text(20, 2, 10), " 1 / 100 \xC4");
  EXPECT_EQ(m.t.At(5, 1), (Cell{'D', kGrey, kRed}));
  EXPECT_EQ(m.t.At(5, 80), (Cell{' ', kGrey, kRed}));  // the bar spans the whole row
  EXPECT_EQ(m.t.At(6, 1), (Cell{'D', kGreen, kBlack}));
  EXPECT_TRUE(m.dir.Exists("MB/2users.qdv"));

  m.t.console.PressScan(kScanEnd);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(m.CallOnRow(5 + i), CallOf(86 + i));
  EXPECT_EQ(m.t.At(19, 1).bg, kRed);
  EXPECT_EQ(m.t.console.screen().Text(20, 2, 11), " 99 / 100 \xC4");

  m.t.console.PressScan(kScanHome);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.CallOnRow(5), CallOf(2));
  EXPECT_EQ(m.CallOnRow(19), CallOf(16));
  EXPECT_EQ(m.t.At(5, 1).bg, kRed);
  EXPECT_EQ(m.t.console.screen().Text(20, 2, 10), " 1 / 100 \xC4");
}

TEST(Browser, ShortBidDatabaseLeavesTheRestOfTheWindowBlack) {
  Mailbox m;
  std::string file = BidBytes("", "");
  for (int n = 2; n <= 8; ++n) file += BidBytes("BID" + std::to_string(n), "BOARD");
  m.dir.Write("MB/bids2.qdv", file);
  m.BrowseUntilKeysRunOut(DatabaseKind::kBids);
  for (int n = 2; n <= 8; ++n) {
    EXPECT_EQ(m.t.Row(3 + n).substr(0, 18), "BID" + std::to_string(n) + "         BOARD");
  }
  for (int row = 12; row <= 19; ++row) {
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(m.t.At(row, col), kBlackCell) << row;
  }
  EXPECT_EQ(m.t.console.screen().Text(20, 2, 8), " 1 / 8 \xC4");
  EXPECT_EQ(m.t.Row(1).substr(0, 11), "BID-Eintrag");
}

TEST(Browser, WindowFollowsTheCursorOneRecordAtATime) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(40));
  for (int i = 0; i < 14; ++i) m.t.console.PressScan(kScanDown);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.CallOnRow(19), CallOf(16));
  EXPECT_EQ(m.t.At(19, 1).bg, kRed);

  m.t.console.PressScan(kScanDown);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.CallOnRow(5), CallOf(3));
  EXPECT_EQ(m.CallOnRow(19), CallOf(17));
  EXPECT_EQ(m.t.At(19, 1).bg, kRed);
  EXPECT_EQ(m.t.At(18, 1).bg, kBlack);

  m.t.console.PressScan(kScanPageDown);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.CallOnRow(5), CallOf(18));
  EXPECT_EQ(m.CallOnRow(19), CallOf(32));
  EXPECT_EQ(m.t.At(19, 1).bg, kRed);

  m.t.console.PressScan(kScanPageDown);  // past the end: the last 15 records
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.CallOnRow(5), CallOf(26));
  EXPECT_EQ(m.CallOnRow(19), CallOf(40));
  EXPECT_EQ(m.t.At(19, 1).bg, kRed);

  for (int i = 0; i < 15; ++i) m.t.console.PressScan(kScanUp);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.CallOnRow(5), CallOf(25));
  EXPECT_EQ(m.t.At(5, 1).bg, kRed);
}

TEST(Browser, MarkColoursAndMarkedLine) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(20));
  m.t.console.PressScan(kScanInsert);  // marks record 2, the cursor goes to 3
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.At(5, 1), (Cell{'D', kBlue, kGrey}));
  EXPECT_EQ(m.t.At(5, 80), (Cell{' ', kBlue, kGrey}));
  EXPECT_EQ(m.t.At(6, 1), (Cell{'D', kGrey, kRed}));
  EXPECT_EQ(m.t.Row(21).substr(0, 31), "Markiert: 1 ( 256 Bytes)       ");
}

TEST(Browser, CurrentMarkedRecordIsBlueOnBrown) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(20));
  m.t.console.PressScan(kScanInsert);
  m.t.console.PressScan(kScanUp);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.At(5, 1), (Cell{'D', kBlue, kBrown}));
  EXPECT_EQ(m.t.At(6, 1), (Cell{'D', kGreen, kBlack}));
}

TEST(Browser, MissingFileShowsTheMainScreenAndMakesNoCopy) {
  Mailbox m;
  EXPECT_EQ(m.Browse(DatabaseKind::kBoxes), Next::MainScreen);
  EXPECT_FALSE(m.dir.Exists("MB/2hadr2.qdv"));
  EXPECT_EQ(m.t.app.board.depth(), 0);
}

TEST(Browser, FileWithoutRecordsAfterTheFirstShowsAnEmptyWindow) {
  Mailbox m;
  const std::string file = UserFile(1);
  m.dir.Write("MB/users.qdv", file);
  for (std::uint8_t scan : {kScanInsert, kScanDelete, kScanDown, kScanEnd, kScanInsert}) {
    m.t.console.PressScan(scan);
  }
  m.t.console.Press(kEnter);
  m.t.console.Press(' ');
  m.t.console.Press(kEsc);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  for (int row = 5; row <= 19; ++row) {
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(m.t.At(row, col), kBlackCell) << row;
  }
  EXPECT_EQ(m.t.console.screen().Text(20, 2, 8), " 0 / 1 \xC4");
  EXPECT_EQ(m.t.Row(21), std::string(80, ' '));
  EXPECT_EQ(m.t.app.browser.detailMode, DetailMode::kList);
  EXPECT_EQ(m.dir.Read("MB/2users.qdv"), file);
  EXPECT_EQ(m.dir.Read("MB/users.qdv"), file);
}

TEST(Browser, EmptyBoardWorkList) {
  Mailbox m;
  m.dir.Write("MB/temp/dpkr2.tmp", "");
  PlaceLevel(m.t.app.board, "BOARDS");
  for (std::uint8_t scan : {kScanInsert, kScanDown, kScanDelete}) m.t.console.PressScan(scan);
  m.t.console.Press(kEnter);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUserMail);
  EXPECT_EQ(m.t.console.screen().Text(20, 2, 8), " 0 / 0 \xC4");
  EXPECT_EQ(m.t.Row(2).substr(0, 7), "BOARDS ");
  EXPECT_EQ(m.t.At(2, 1).fg, kLightGreen);
  EXPECT_EQ(m.t.app.board.depth(), 0);
  EXPECT_EQ(m.dir.Read("MB/temp/dpkr2.tmp"), "");
}

// A working copy a run that ended hard left behind with its note: the sysop erased record
// 3 of 2users.qdv, and nothing was saved.
struct LeftCopy {
  Mailbox m;
  std::string file = UserFile(10);
  std::string copy = file;
  LeftCopy() {
    copy.replace(2 * 512, 375, std::string(375, '\0'));
    m.dir.Write("MB/users.qdv", file);
    m.t.console.PressScan(kScanDown);
    m.t.console.PressScan(kScanDelete);
    m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
    // The run ends: its working files stay, no longer its own.
    UnregisterWorkingFile("MB\\2users.qdv");
    UnregisterWorkingFile("MB\\2users.dkn");
    EXPECT_TRUE(m.dir.Read("MB/2users.qdv") == copy);
    EXPECT_TRUE(m.dir.Exists("MB/2users.dkn"));
  }
};

TEST(Browser, LeftWorkingCopyIsOfferedBeforeItIsReplaced) {
  LeftCopy f;
  f.m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);  // stops at the question
  EXPECT_EQ(f.m.t.Row(21).substr(0, 68),
            "Arbeitskopie 2users.qdv mit nicht gespeicherten \x8Enderungen gefunden.");
  const Screen& s = f.m.t.console.screen();
  EXPECT_EQ(s.Text(9, 21, 27), "Weiter mit der Arbeitskopie");
  EXPECT_EQ(s.Text(10, 21, 28), "Verwerfen, neu von users.qdv");
  EXPECT_EQ(f.m.dir.Read("MB/2users.qdv"), f.copy);
}

// Going on with the copy, the sysop holds its changes: Esc asks before they go ("Nein"
// keeps browsing the copy as it is), and F10 saves them.
TEST(Browser, GoingOnWithALeftWorkingCopyKeepsItUntilASave) {
  LeftCopy f;
  f.m.t.console.Press(kEnter);  // "Weiter mit der Arbeitskopie"
  f.m.t.console.Press(kEsc);
  f.m.t.console.Press(kEsc);  // "Nein, weiter bearbeiten"
  f.m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(f.m.CallOnRow(6), "");
  EXPECT_EQ(f.m.t.Row(24).substr(0, 26), "Speichern fehlgeschlagen: ");
  EXPECT_EQ(f.m.dir.Read("MB/2users.qdv"), f.copy);
  EXPECT_EQ(f.m.dir.Read("MB/users.qdv"), f.file);

  f.m.t.console.Press(kEnter);
  f.m.t.console.PressScan(kScanF10);
  EXPECT_EQ(f.m.Browse(DatabaseKind::kUsers), Next::RunMenuChoice);
  EXPECT_EQ(f.m.dir.Read("MB/users.qdv"), f.copy);
  EXPECT_FALSE(f.m.dir.Exists("MB/2users.qdv"));
  EXPECT_FALSE(f.m.dir.Exists("MB/2users.dkn"));
}

// The mailbox went on after the failed save: a user it appended meanwhile survives the
// save of the copy, and so does the sysop's change in it.
TEST(Browser, SavingALeftWorkingCopyKeepsWhatTheMailboxAppended) {
  LeftCopy f;
  const std::string newUser = testing::UserBytes("QN1NEW");
  f.m.dir.Write("MB/users.qdv", f.file + newUser);
  f.m.t.console.Press(kEnter);  // "Weiter mit der Arbeitskopie"
  f.m.t.console.PressScan(kScanF10);
  f.m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(f.m.dir.Read("MB/users.qdv"), f.copy + newUser);
}

TEST(Browser, DroppingALeftWorkingCopyStartsFromTheMailboxFile) {
  LeftCopy f;
  f.m.t.console.PressScan(kScanDown);
  f.m.t.console.Press(kEnter);  // "Verwerfen, neu von users.qdv"
  f.m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(f.m.CallOnRow(6), CallOf(3));
  EXPECT_EQ(f.m.dir.Read("MB/2users.qdv"), f.file);
  EXPECT_EQ(f.m.t.Row(24), std::string(80, ' '));
}

TEST(Browser, EscAtTheLeftWorkingCopyQuestionOpensNothing) {
  LeftCopy f;
  f.m.t.console.Press(kEsc);
  EXPECT_EQ(f.m.Browse(DatabaseKind::kUsers), Next::MainScreen);
  EXPECT_EQ(f.m.dir.Read("MB/2users.qdv"), f.copy);
  EXPECT_EQ(f.m.dir.Read("MB/users.qdv"), f.file);
  EXPECT_EQ(f.m.t.console.KeysLeft(), 0u);
}

// A copy left by a run that ended hard before the sysop wrote anything (a console window
// closed, say): its note holds no entry, so it holds nothing of his. It is made anew from the
// mailbox's file without a question, with what the mailbox wrote meanwhile.
TEST(Browser, ALeftCopyWithoutChangesIsMadeAnewWithoutAQuestion) {
  Mailbox m;
  const std::string file = UserFile(10);
  m.dir.Write("MB/users.qdv", file);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  UnregisterWorkingFile("MB\\2users.qdv");
  UnregisterWorkingFile("MB\\2users.dkn");
  ASSERT_TRUE(m.dir.Read("MB/2users.qdv") == file);
  ASSERT_EQ(m.dir.Read("MB/2users.dkn").size(), 4u * 64);  // the head alone
  const std::string newUser = testing::UserBytes("QN1NEW");
  m.dir.Write("MB/users.qdv", file + newUser);

  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.Row(21).find("Arbeitskopie"), std::string::npos) << m.t.Row(21);
  EXPECT_EQ(m.CallOnRow(6), CallOf(3));  // the list, at its start
  EXPECT_TRUE(m.dir.Read("MB/2users.qdv") == file + newUser);
  EXPECT_EQ(m.t.Row(24), std::string(80, ' '));  // no "Speichern fehlgeschlagen"
}

// A copy whose note is gone (a copy of an older version of the tool), belongs to another
// copy, or is damaged cannot tell the sysop's records from the mailbox's: it is never
// merged. The sysop is told when it was written and may drop it or keep it unopened.
struct SpoiltNote {
  const char* name;
  std::function<void(const testing::TempDir&)> spoil;
};

class BrowserLeftCopyWithoutItsNote : public ::testing::TestWithParam<SpoiltNote> {};

std::string LocalDateOf(const std::string& hostPath) {
  const auto written = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(hostPath));
  const std::time_t seconds = std::chrono::system_clock::to_time_t(written);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", std::localtime(&seconds));
  return text;
}

TEST_P(BrowserLeftCopyWithoutItsNote, IsOnlyDroppedOrKept) {
  LeftCopy f;
  GetParam().spoil(f.m.dir);
  const std::string date = LocalDateOf(f.m.dir.Host("MB/2users.qdv"));
  f.m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);  // stops at the question
  EXPECT_EQ(f.m.t.Row(21).substr(0, 79),
            "Arbeitskopie 2users.qdv vom " + date + " kann nicht zusammengef\x81hrt werden.");
  const Screen& s = f.m.t.console.screen();
  EXPECT_EQ(s.Text(9, 21, 28), "Verwerfen, neu von users.qdv");
  EXPECT_EQ(s.Text(10, 21, 22),
            "Behalten, nicht \x94"
            "ffnen");

  // Kept: back to the main screen, both files as they were.
  f.m.t.console.PressScan(kScanDown);
  f.m.t.console.Press(kEnter);
  EXPECT_EQ(f.m.Browse(DatabaseKind::kUsers), Next::MainScreen);
  EXPECT_TRUE(f.m.dir.Read("MB/2users.qdv") == f.copy);
  EXPECT_TRUE(f.m.dir.Read("MB/users.qdv") == f.file);

  // Dropped: a fresh copy of the mailbox's file, with a note of its own.
  f.m.t.console.Press(kEnter);
  f.m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_TRUE(f.m.dir.Read("MB/2users.qdv") == f.file);
  EXPECT_TRUE(f.m.dir.Read("MB/users.qdv") == f.file);
  EXPECT_EQ(f.m.dir.Read("MB/2users.dkn").substr(0, 8), "DKNOTE 1");
}

INSTANTIATE_TEST_SUITE_P(
    Notes, BrowserLeftCopyWithoutItsNote,
    ::testing::Values(SpoiltNote{"Missing",
                                 [](const testing::TempDir& d) {
                                   std::filesystem::remove(d.Host("MB/2users.dkn"));
                                 }},
                      SpoiltNote{"OfAnotherCopy",
                                 [](const testing::TempDir& d) {
                                   // The same bytes in another file: not the copy the
                                   // note was kept for.
                                   d.Write("MB/other.qdv", d.Read("MB/2users.qdv"));
                                   std::filesystem::rename(d.Host("MB/other.qdv"),
                                                           d.Host("MB/2users.qdv"));
                                 }},
                      SpoiltNote{"Damaged",
                                 [](const testing::TempDir& d) {
                                   std::string note = d.Read("MB/2users.dkn");
                                   note[4 * 64] = 'X';  // the first entry
                                   d.Write("MB/2users.dkn", note);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Browser, PartialTrailingRecordIsKeptThroughCopyAndSave) {
  Mailbox m;
  const std::string tail = "a partial record at the end";
  m.dir.Write("MB/users.qdv", UserFile(3) + tail);
  m.t.console.PressScan(kScanDown);
  m.t.console.PressScan(kScanDelete);  // erases record 3, the last whole one
  m.t.console.PressScan(kScanF10);
  EXPECT_EQ(m.Browse(DatabaseKind::kUsers), Next::RunMenuChoice);
  const std::string saved = m.dir.Read("MB/users.qdv");
  ASSERT_EQ(saved.size(), 3u * 512 + tail.size());
  EXPECT_EQ(saved.substr(512, 512), UserFile(3).substr(512, 512));
  EXPECT_EQ(saved.substr(1024, 375), std::string(375, '\0'));
  EXPECT_EQ(saved.substr(3 * 512), tail);

  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.console.screen().Text(20, 2, 8), " 2 / 3 \xC4");
  EXPECT_EQ(m.dir.Read("MB/2users.qdv"), saved);
}

TEST(Browser, DetailViewOpensWithPleaseWaitAndClosesWithEsc) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(10));
  m.t.console.Press(kEnter);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.app.browser.detailMode, DetailMode::kDetail);
  // The list rows are not drawn in the detail view, and only the flag heading stays.
  std::string row4(80, '\xC4');
  row4.replace(47, 13, " PTHLRSUNFDB ");
  EXPECT_EQ(m.t.Row(4), row4);
  EXPECT_EQ(m.t.Row(3).substr(0, 20), std::string(20, ' '));

  m.t.console.Press(kEsc);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.app.browser.detailMode, DetailMode::kList);
  EXPECT_EQ(m.CallOnRow(5), CallOf(2));
  EXPECT_EQ(m.t.Row(4).substr(0, 5), "Call ");
}

TEST(Browser, DetailViewFollowsTheCursorToAnotherRecord) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(10));
  m.t.console.Press(kEnter);
  m.t.console.PressScan(kScanF2);  // go to line 5 while the detail view is open
  m.t.console.Type("5");
  m.t.console.Press(kEnter);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.app.browser.currentRecord, 5);
  EXPECT_EQ(m.t.Row(5).substr(1, 16), " Rufzeichen: DA5");
}

}  // namespace
}  // namespace dk
