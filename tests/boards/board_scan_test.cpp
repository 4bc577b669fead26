/*
 * Checks what a board scan leaves behind for a given directory tree: the rows of the work list,
 * the counters and notices held by the board, and the text on the console. The tests build a
 * throwaway tree, choose a database and a level in it, run the scan and compare the work list byte
 * for byte with expected rows. The level has to be set before the scan, which is handed the
 * database the app has chosen. The later tests go through the main loop with scripted keys
 * instead, so that scanning, opening, saving and leaving are exercised together on the same app
 * state.
 */
#include "boards/board_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "app/main_screen.h"
#include "browser/load_database.h"
#include "support/board_tree.h"

namespace dk {
namespace {

using testing::BoardTree;
using testing::EntryRow;
using testing::ListLine;
using testing::NaRow;
using testing::SizeChars;

// Names in the order the file system lists them, which is the order of the entry rows.
std::vector<std::string> DirectoryOrder(const std::string& hostDir) {
  // The standard leaves the order of a directory iterator open, so expected rows can't be written
  // down in a fixed order. Asking the same file system again gives the order to compare with,
  // provided the directory isn't changed between the scan and this call.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(hostDir))
    names.push_back(e.path().filename().string());
  return names;
}

// The expected rows for the entries of a directory, in its listing order.
std::string InListingOrder(const std::string& hostDir,
                           const std::map<std::string, std::string>& rowOfName) {
  std::string out;
  for (const std::string& name : DirectoryOrder(hostDir)) {
    // Names without a row are skipped silently, which lets a caller leave out files that must not
    // be listed. The reverse holds too: a row whose name is not in the directory drops out of the
    // expectation, so a misspelt key shows up as a shorter expected text.
    auto it = rowOfName.find(name);
    if (it != rowOfName.end()) out += it->second;
  }
  return out;
}

// Sets just the name and the size; the other fields keep the defaults of ListLine. One such line
// takes 128 bytes in the list, which is where the expected list sizes come from: three lines give
// 384.
ListLine MailOfSize(std::string fileName, std::uint32_t bytes) {
  ListLine m;
  m.fileName = fileName;
  m.size = SizeChars(bytes);
  return m;
}

TEST(BoardScan, UserBoardsWithCountSizeAndTotal) {
  BoardTree b;
  b.dir.Write("BOX/USER/DL1ABC/LIST.QDV",
              BoardTree::Lines({MailOfSize("1000001", 100), MailOfSize("1000002", 2000),
                                MailOfSize("1000003", 100000)}));
  // A list of zero bytes still makes its directory an entry, but the three values stay blank
  // rather than showing 0.
  b.dir.Write("BOX/USER/DL2XYZ/LIST.QDV", "");
  b.Level(DatabaseKind::kUserMail);
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));

  // The values after the name are the number of mails, the size of the list file and the sum of
  // the mail sizes: 3 lines, 3 * 128 = 384, and 100 + 2000 + 100000 = 102100.
  EXPECT_EQ(b.WorkList(), InListingOrder(b.dir.Host("BOX/USER"),
                                         {{"DL1ABC", EntryRow("DL1ABC", "3", "384", "102100")},
                                          {"DL2XYZ", EntryRow("DL2XYZ", "", "", "")}}));
  EXPECT_EQ(b.app.board.lineCount(), 2);
  EXPECT_FALSE(b.app.board.listSeen());
  // The waiting message is still on the screen when the scan returns, so its text and colours can
  // be read back here.
  EXPECT_EQ(b.t.Row(2).substr(0, 21), "Datenbank durchsuchen");
  EXPECT_EQ(b.t.Row(3).substr(0, 15), "bitte warten...");
  EXPECT_EQ(b.t.At(2, 1).fg, kLightCyan);
  EXPECT_EQ(b.t.At(3, 1).bg, kBlue);
  // The listing is made in memory: no listing file is left anywhere.
  EXPECT_FALSE(b.dir.Exists("BOX/temp/dpkr1.tmp"));
}

TEST(BoardScan, NamesThatBeginLikeNumbersAreNotBoards) {
  BoardTree b;
  // A sign or leading digits are enough to rule a name out, even with letters behind them. A
  // single zero before the letters is not: 0ABC stays while 00ABC goes.
  for (const char* name : {"00ABC", "1ABC", "-1ABC", "+5ABC", "12", "0ABC"})
    b.dir.Write(std::string("BOX/USER/") + name + "/LIST.QDV", "");
  b.Level(DatabaseKind::kUserMail);
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  EXPECT_EQ(b.WorkList(), EntryRow("0ABC", "", "", ""));
  EXPECT_EQ(b.app.board.lineCount(), 1);
}

TEST(BoardScan, FileAtTheTopIsListedWithEmptyValuesUnderItsFirstEightCharacters) {
  BoardTree b;
  // The seven bytes of this file must not turn up as a size, since the values describe a list and
  // a plain file has none.
  b.dir.Write("BOX/USER/README.TXT", "hello\r\n");
  b.Level(DatabaseKind::kUserMail);
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  EXPECT_EQ(b.WorkList(), EntryRow("README.T", "", "", ""));
}

// A lock a DepotKeeper left beside a list (killed outright) is not listed as an entry.
TEST(BoardScan, ALockFileIsNoEntry) {
  BoardTree b;
  // Plain files at the top are listed, as README.TXT shows, so this one has to be left out by its
  // name. Otherwise a row for ".LIST.QD" would appear.
  b.dir.Write("BOX/USER/.LIST.QDV.dklock", "99999999\n");
  b.dir.Write("BOX/USER/DL1ABC/LIST.QDV", "");
  b.Level(DatabaseKind::kUserMail);
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  EXPECT_EQ(b.WorkList(), EntryRow("DL1ABC", "", "", ""));
}

TEST(BoardScan, ListOfAMillionBytesKeepsSixDigitsOfItsSize) {
  BoardTree b;
  std::string list;
  const std::string line = MailOfSize("1000001", 100).Bytes();
  // 7813 is the smallest number of 128-byte lines that passes a million bytes; 7812 lines give
  // 999,936.
  for (int i = 0; i < 7813; ++i) list += line;  // 1,000,064 bytes
  b.dir.Write("BOX/USER/DL1ABC/LIST.QDV", list);
  b.Level(DatabaseKind::kUserMail);
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  // The size column keeps the first six digits, so 1000064 appears as 100006. The total is not
  // cut: 7813 * 100 = 781300.
  EXPECT_EQ(b.WorkList(), EntryRow("DL1ABC", "7813", "100006", "781300"));
}

TEST(BoardScan, TotalsOfTenMillionAndMoreAreWholeNumbers) {
  BoardTree b;
  std::vector<ListLine> mails(6, MailOfSize("1000001", 2000000));
  b.dir.Write("BOX/USER/DL1ABC/LIST.QDV", BoardTree::Lines(mails));
  b.Level(DatabaseKind::kUserMail);
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  // Six mails of 2,000,000 bytes make an eight-digit total, which must appear in full and without
  // an exponent.
  EXPECT_EQ(b.WorkList(), EntryRow("DL1ABC", "6", "768", "12000000"));
}

TEST(BoardScan, LineTooShortForItsSizeCodeEndsTheCount) {
  BoardTree b;
  const std::string first = MailOfSize("1000001", 500).Bytes();
  const std::string list = first + "kurz\r\n" + MailOfSize("1000002", 700).Bytes();
  b.dir.Write("BOX/USER/DL1ABC/LIST.QDV", list);
  b.Level(DatabaseKind::kUserMail);
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  // The short line is still counted, but its size is not added and nothing after it is read: the
  // count is 2 and the total 500, without the 700 of the last mail. The list size is that of the
  // whole file, 128 + 6 + 128 = 262 bytes.
  EXPECT_EQ(b.WorkList(), EntryRow("DL1ABC", "2", std::to_string(list.size()), "500"));
}

TEST(BoardScan, InsideAUserBoardTheMailRowsFollowWithoutEntryRows) {
  BoardTree b;
  const std::string list =
      BoardTree::Lines({MailOfSize("1000001", 100), MailOfSize("1000002", 200)});
  b.dir.Write("BOX/USER/DL1ABC/list.qdv", list);  // the name matches without regard to case
  // The mail files lie beside the list in the same directory and must not become entry rows.
  b.dir.Write("BOX/USER/DL1ABC/1000001", "mail\r\n");
  b.dir.Write("BOX/USER/DL1ABC/1000002", "mail\r\n");
  b.Level(DatabaseKind::kUserMail, "\\DL1ABC");
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  EXPECT_EQ(b.WorkList(), list);
  // lineCount covers the rows placed before the mails, not the mails themselves, so it is 0 here
  // although the work list has two rows.
  EXPECT_EQ(b.app.board.lineCount(), 0);
  EXPECT_TRUE(b.app.board.listSeen());
}

// A list that is there but cannot be read (here a directory of that name) is taken for no
// list at all, so that no save can ever write an empty list in its place.
TEST(BoardScan, ListThatCannotBeReadCountsAsNone) {
  BoardTree b;
  b.dir.MakeDir("BOX/USER/DL1ABC/LIST.QDV");
  b.Level(DatabaseKind::kUserMail, "\\DL1ABC");
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  EXPECT_EQ(b.WorkList(), NaRow());
  // The NA row counts as a line of its own, hence 1 with no entries at all.
  EXPECT_EQ(b.app.board.lineCount(), 1);
  EXPECT_FALSE(b.app.board.listSeen());
}

// What the scan refused is told where the sysop looks next: below the level it shows, or,
// when it could not make the work list, below the opening's message on the main screen.
TEST(BoardScan, ARefusedListIsToldBelowTheLevel) {
  BoardTree b;
  b.dir.MakeDir("BOX/USER/DL1ABC/LIST.QDV");
  b.Level(DatabaseKind::kUserMail, "\\DL1ABC");
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  // The text is in the DOS code page, where 0x81 is the u with umlaut. The escape ends by itself
  // there because the following h is not a hex digit.
  EXPECT_EQ(b.app.board.scanNotice(), "LIST.QDV bleibt unber\x81hrt: keine Datei");
  Database db;
  EXPECT_TRUE(LoadDatabase(b.app.console, b.app.config, b.app.board, ChosenDatabase(b.app),
                           b.app.footerNotice, db));
  // The notice belongs to the board and is shown with the level, so a successful opening must not
  // repeat it in the footer.
  EXPECT_EQ(b.app.footerNotice, "");
}

#ifndef _WIN32  // a link in a working file's place is refused on POSIX hosts
TEST(BoardScan, AWorkListItCouldNotMakeIsToldByTheOpening) {
  BoardTree b;
  b.dir.Write("BOX/USER/DL1ABC/LIST.QDV", "");
  b.dir.Write("passwd", "root:x:0:0\n");
  // The link sits exactly where the work list is to be written. Following it would overwrite the
  // file it points to, which is why the contents of that file are compared further down.
  std::filesystem::create_symlink(b.dir.Host("passwd"), b.dir.Host("BOX/temp/dpkr2.tmp"));
  b.Level(DatabaseKind::kUserMail);
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  // With no work list there is no level to show a notice under, so the board's notice stays empty
  // and the reason travels through the opening to the footer.
  EXPECT_EQ(b.app.board.scanNotice(), "");
  Database db;
  EXPECT_FALSE(LoadDatabase(b.app.console, b.app.config, b.app.board, ChosenDatabase(b.app),
                            b.app.footerNotice, db));
  EXPECT_EQ(b.app.footerNotice,
            "Arbeitsliste konnte nicht angelegt werden.\n"
            "dpkr2.tmp nicht benutzt: symbolischer Link");
  EXPECT_EQ(b.dir.Read("passwd"), "root:x:0:0\n");
  // The next scan, with nothing to refuse, tells nothing older.
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  // Emptied by hand so that any text found afterwards must come from the second opening. The test
  // doesn't remove the link itself, yet expects this second round to succeed.
  b.app.footerNotice.clear();
  EXPECT_TRUE(LoadDatabase(b.app.console, b.app.config, b.app.board, ChosenDatabase(b.app),
                           b.app.footerNotice, db));
  EXPECT_EQ(b.app.footerNotice, "");
}
#endif

TEST(BoardScan, BoardWithThreeSubBoardsAndTwentyMails) {
  BoardTree b;
  for (const char* sub : {"A", "B", "C"})
    b.dir.Write(std::string("BOX/INFO/TECH/") + sub + "/LIST.QDV",
                MailOfSize("1000001", 1000).Bytes());
  std::vector<ListLine> mails;
  // Counting up from 1000001 to 1000020 keeps the names at seven digits and distinct.
  for (int i = 1; i <= 20; ++i) mails.push_back(MailOfSize(std::to_string(1000000 + i), 50));
  const std::string list = BoardTree::Lines(mails);
  b.dir.Write("BOX/INFO/TECH/LIST.QDV", list);
  b.Level(DatabaseKind::kInfoMail, "\\TECH");
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));

  std::map<std::string, std::string> rows;
  for (const char* sub : {"A", "B", "C"}) rows[sub] = EntryRow(sub, "1", "128", "1000");
  // Entry rows come first, then the board's own mails unchanged. LIST.QDV is in the directory
  // listing as well, but has no key in the map and so adds nothing to the expectation.
  EXPECT_EQ(b.WorkList(), InListingOrder(b.dir.Host("BOX/INFO/TECH"), rows) + list);
  EXPECT_EQ(b.Rows().size(), 23u);
  EXPECT_EQ(b.app.board.lineCount(), 3);
}

TEST(BoardScan, GroupWithoutListEndsWithTheNaRow) {
  BoardTree b;
  b.dir.Write("BOX/INFO/TECH/LINUX/LIST.QDV", "");
  b.Level(DatabaseKind::kInfoMail, "\\TECH");
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  EXPECT_EQ(b.WorkList(), EntryRow("LINUX", "", "", "") + NaRow());
  // One entry plus the NA row, which takes the place of the missing mail list below the top level.
  EXPECT_EQ(b.app.board.lineCount(), 2);
  EXPECT_FALSE(b.app.board.listSeen());
}

TEST(BoardScan, TopLevelWithoutListHasNoNaRow) {
  BoardTree b;
  b.dir.Write("BOX/INFO/TECH/LIST.QDV", "");
  b.Level(DatabaseKind::kInfoMail);
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  EXPECT_EQ(b.WorkList(), EntryRow("TECH", "", "", ""));
}

TEST(BoardScan, MissingTempDirectoryIsMade) {
  BoardTree b;
  // The working files live in this directory, so without making it again the scan could not write
  // its work list.
  std::filesystem::remove_all(b.dir.Host("BOX/temp"));
  b.dir.Write("BOX/USER/DL1ABC/LIST.QDV", "");
  b.Level(DatabaseKind::kUserMail);
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  EXPECT_EQ(b.WorkList(), EntryRow("DL1ABC", "", "", ""));
}

TEST(BoardScan, LevelThatCannotBeListedGivesAnEmptyList) {
  BoardTree b;
  // A row left from an earlier work list must not survive a scan that finds nothing to list.
  b.dir.Write("BOX/temp/dpkr2.tmp", EntryRow("OLD", "1", "128", "5"));
  b.Level(DatabaseKind::kUserMail, "\\NOSUCH");
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  EXPECT_EQ(b.WorkList(), NaRow());
}

TEST(BoardScan, TriggerFilesWithKindTextsAndTotals) {
  BoardTree b;
  // The total adds up the numbers after the mail names, and reading stops at the first non-digit:
  // 1000 + 12 = 1012, with the k ignored.
  const std::string user = "DL1ABC/1000001 1000 rest\r\nDL1ABC/1000002 12k\r\n";
  const std::string thebox =
      "M @ THEBOX < DL1ABC $BID1 TITEL rest\r\nX @ THEBOX < DL1ABC $BID2\r\n";
  const std::string other = "eine Zeile\r\n";
  b.dir.Write("BOX/FWD/U_DB0ABC.QDV", user);
  b.dir.Write("BOX/FWD/M_DB0XYZ.QDV", thebox);
  b.dir.Write("BOX/FWD/X_DB0QQ.QDV", other);  // five-character call: "X_DB0QQ." fails
  b.dir.Write("BOX/FWD/X_DB0QQQ.QDV", other);
  b.dir.Write("BOX/FWD/I_DB0EEE.QDV", "");
  b.dir.Write("BOX/FWD/U_DB0AB.QDV", user);  // base name too short
  b.dir.Write("BOX/FWD/FWD.TXT", user);
  b.Level(DatabaseKind::kTriggers);
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));

  EXPECT_EQ(
      b.WorkList(),
      InListingOrder(b.dir.Host("BOX/FWD"),
                     {{"U_DB0ABC.QDV",
                       EntryRow("U_DB0ABC", "2", std::to_string(user.size()), "1012", "Usermails")},
                      {"M_DB0XYZ.QDV", EntryRow("M_DB0XYZ", "2", std::to_string(thebox.size()),
                                                std::to_string(thebox.size()), "Thebox data")},
                      {"X_DB0QQQ.QDV", EntryRow("X_DB0QQQ", "1", std::to_string(other.size()),
                                                std::to_string(other.size()), "Unbekannt")},
                      {"I_DB0EEE.QDV", EntryRow("I_DB0EEE", "", "", "", "Infomails")}}));
  EXPECT_EQ(b.app.board.lineCount(), 4);
}

// The main loop from a menu choice on, until the scripted keys are used up.
void RunFrom(App& app, MainItem choice) {
  app.mainMenuChoice = choice;
  Next next = Next::RunMenuChoice;
  // The loop rarely reaches Exit in these tests. Running out of keys ends it with an exception,
  // which is swallowed so that the caller can inspect the app as it stood at that moment.
  try {
    while (next != Next::Exit)
      next = next == Next::MainScreen ? MainScreen(app) : RunMenuChoice(app);
  } catch (const ScriptUsedUp&) {
  }
}

TEST(BoardScan, EraseAMailSaveAndStepOut) {
  BoardTree b;
  ListLine first = MailOfSize("1000001", 100);
  const ListLine second = MailOfSize("1000002", 200);
  b.dir.Write("BOX/USER/DL1ABC/LIST.QDV", BoardTree::Lines({first, second}));
  b.dir.Write("BOX/USER/DL1ABC/1000001", "a\r\nb\r\nc\r\nd\r\n");
  VirtualConsole& keys = b.t.console;
  keys.Press(kEnter);           // into DL1ABC
  keys.PressScan(kScanDelete);  // erase the first mail
  keys.PressScan(kScanF10);     // save
  keys.Press(kEsc);             // out of the board
  keys.Press(kEsc);             // leave: the main screen waits in its menu
  RunFrom(b.app, MainItem::kUserMail);

  // Saving marks the erased mail in the list instead of removing its line, so the list keeps both
  // lines and differs in this one state character.
  first.state = 'E';
  EXPECT_EQ(b.dir.Read("BOX/USER/DL1ABC/LIST.QDV"), BoardTree::Lines({first, second}));
  // The mail's own file stays too, but now begins with an address line of 16 characters in place
  // of its former first line "a".
  EXPECT_EQ(b.dir.Read("BOX/USER/DL1ABC/1000001").substr(0, 16), "DL2XYZ < DL1ABC ");
  EXPECT_EQ(b.app.board.depth(), 0);
  EXPECT_EQ(b.app.board.subPath(), "");
  EXPECT_FALSE(b.dir.Exists("BOX/temp/dpkr2.tmp"));
  // Proves that the whole script was consumed, so the loop did not stop early with a key still
  // waiting.
  EXPECT_EQ(keys.KeysLeft(), 0u);
}

TEST(BoardScan, LeavingABoardThroughItsMenuAndChoosingTriggersStartsAtTheirTop) {
  BoardTree b;
  b.dir.Write("BOX/USER/DL1ABC/LIST.QDV", MailOfSize("1000001", 100).Bytes());
  b.dir.Write("BOX/FWD/M_DB0XYZ.QDV", "M @ THEBOX < DL1ABC $BID1 W rest\r\n");
  VirtualConsole& keys = b.t.console;
  keys.Press(kEnter);       // into DL1ABC
  keys.Press(' ');          // the mail-list menu
  keys.PressScan(kScanUp);  // its last item, "Zurücknehmen"
  keys.PressScan(kScanUp);  // "ESC  Ende"
  keys.Press(kEnter);
  keys.PressScan(kScanDown);  // main menu: from item 4 to item 6
  keys.PressScan(kScanDown);
  keys.Press(kEnter);
  RunFrom(b.app, MainItem::kUserMail);

  EXPECT_EQ(b.app.mainMenuChoice, MainItem::kTriggers);
  // The board was left from one level down. If that depth were kept, the triggers would be looked
  // up below a sub-path that belongs to the user boards.
  EXPECT_EQ(b.app.board.depth(), 0);
  EXPECT_EQ(b.app.board.scanRoot(), "BOX\\FWD");
  EXPECT_EQ(b.t.Row(2).substr(0, 7), "BOX\\FWD");
  EXPECT_EQ(b.WorkList().substr(0, 8), "M_DB0XYZ");
  EXPECT_EQ(b.app.board.lineCount(), 1);
}

TEST(BoardScan, TriggerFileOpenedSavedAndReadAgain) {
  BoardTree b;
  ListLine mail = MailOfSize("1000001", 12345);
  mail.to = "DL1ABC";
  b.dir.Write("BOX/USER/DL1ABC/LIST.QDV", mail.Bytes());
  // The first line matches the listed mail in spite of its lower-case call; the second names a
  // mail that no list holds, so it gets no row.
  b.dir.Write("BOX/FWD/U_DB0XYZ.QDV", "dl1abc/1000001 12345 rest\r\nDL1ABC/9999999 5\r\n");
  VirtualConsole& keys = b.t.console;
  keys.Press(kEnter);        // into U_DB0XYZ
  keys.PressScan(kScanF10);  // save: the file is read again
  RunFrom(b.app, MainItem::kTriggers);

  // Nothing changed: every line stays as it was, the one whose mail is not listed too.
  EXPECT_EQ(b.dir.Read("BOX/FWD/U_DB0XYZ.QDV"),
            "dl1abc/1000001 12345 rest\r\nDL1ABC/9999999 5\r\n");
  EXPECT_EQ(b.app.board.depth(), 1);
  EXPECT_EQ(b.app.board.triggerKind(), "U");
  // The row shown is the line from the user's own list, not the text of the trigger file, and the
  // mail path uses the upper-case directory name.
  EXPECT_EQ(b.WorkList(), mail.Bytes());
  EXPECT_EQ(b.app.board.mailFilePaths(), (std::vector<std::string>{"BOX\\USER\\DL1ABC\\1000001"}));
  EXPECT_EQ(b.t.Row(5).substr(0, 12), "1    DL1ABC ");
}

TEST(BoardScan, EmptiedTriggerFileIsDeletedAndShowsNoRows) {
  BoardTree b;
  b.dir.Write("BOX/FWD/M_DB0XYZ.QDV", "W1 @ THEBOX < DL1ABC $BID1 rest\r\n");
  VirtualConsole& keys = b.t.console;
  keys.Press(kEnter);           // into M_DB0XYZ
  keys.PressScan(kScanDelete);  // the only row
  keys.PressScan(kScanF10);
  RunFrom(b.app, MainItem::kTriggers);

  EXPECT_FALSE(b.dir.Exists("BOX/FWD/M_DB0XYZ.QDV"));
  // Saving an emptied file removes it but does not step out: the level stays open, and its work
  // list is empty, without even an NA row.
  EXPECT_EQ(b.app.board.depth(), 1);
  EXPECT_EQ(b.WorkList(), "");
}

}  // namespace
}  // namespace dk
