/*
 * Runs the trigger file reader and writer against a small mailbox tree on disk. A board name from
 * a trigger line is first resolved to a group and board path, then the mail is looked up in that
 * board's list, giving a 128-byte row in the work list and a 32-byte link beside it. The write
 * tests load these rows into a browser database, change or erase some, and save them back to the
 * trigger file. Entering the level, scanning and loading must happen in that order, since each
 * step uses what the one before left in the shared app state.
 */
#include "boards/trigger_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "boards/board_scan.h"
#include "browser/load_database.h"
#include "db/database.h"
#include "db/record_edit.h"
#include "support/board_tree.h"

namespace dk {
namespace {

using testing::BoardTree;
using testing::ListLine;
using testing::Padded;
using testing::SizeChars;

// A link is 10 characters of mail number, 20 of remainder and CR LF. The number is the mail's
// position in its board's list, counted from 1, and stays blank for a THEBOX line, which has no
// list entry behind it.
std::string Link(std::string_view number, std::string_view remainder) {
  return Padded(number, 10) + Padded(remainder, 20) + "\r\n";
}

// A line without indent opens a group, a line with a leading blank is a board of the group above
// it, and a semicolon starts a comment. ALLE is a group without boards, so it resolves to itself.
const char* const kBoardTree =
    "; Rubriken\r\n"
    "TECH\r\n"
    " LINUX\r\n"
    " DOS\r\n"
    "ALLE\r\n";

// Tests may overwrite or remove the configuration files between two Resolve calls: the lookup
// works from the files as they are at each call.
struct TriggerTree : BoardTree {
  TriggerTree() { dir.Write("BOX/bulletin.qdv", kBoardTree); }
  void Enter(const std::string& name) { Level(DatabaseKind::kTriggers, "\\" + name); }
  std::string Resolve(std::string board) { return ResolveInfoBoard(app.config, board); }
};

TEST(ResolveInfoBoard, GroupsBoardsAndTheStarRule) {
  TriggerTree b;
  EXPECT_EQ(b.Resolve("LINUX"), "TECH\\LINUX");
  EXPECT_EQ(b.Resolve("linux"), "TECH\\LINUX");
  EXPECT_EQ(b.Resolve("TECH"), "TECH");
  EXPECT_EQ(b.Resolve("ALLE"), "ALLE");
  // The star stands in for the first character, and both boards and groups can match: *INUX finds
  // LINUX below TECH, *ECH finds the group TECH.
  EXPECT_EQ(b.Resolve("*INUX"), "TECH\\LINUX");
  EXPECT_EQ(b.Resolve("*ECH"), "TECH");
  EXPECT_EQ(b.Resolve("*OS"), "TECH\\DOS");
  EXPECT_EQ(b.Resolve("RUBRIKEN"), "");  // a comment names nothing
  EXPECT_EQ(b.Resolve("AMIGA"), "");
}

// The renamings are applied in one pass from top to bottom. With "a b" first, A becomes B and the
// next line turns B into LINUX. In the other order the B line is already past when A becomes B,
// and B is no board, so nothing resolves.
TEST(ResolveInfoBoard, RenamingsChainInFileOrder) {
  TriggerTree b;
  b.dir.Write("BOX/convname.qdv", "a b\r\nB LINUX\r\n");
  EXPECT_EQ(b.Resolve("A"), "TECH\\LINUX");
  b.dir.Write("BOX/convname.qdv", "B LINUX\r\nA B\r\n");
  EXPECT_EQ(b.Resolve("A"), "");
  EXPECT_EQ(b.Resolve("B"), "TECH\\LINUX");
}

TEST(ResolveInfoBoard, MissingFiles) {
  TriggerTree b;
  // Without renamings the board tree alone decides; without a board tree nothing resolves.
  EXPECT_EQ(b.Resolve("DOS"), "TECH\\DOS");
  std::filesystem::remove(b.dir.Host("BOX/bulletin.qdv"));
  EXPECT_EQ(b.Resolve("DOS"), "");
}

// EARLY has no group to stand under and so gives no path. The empty line after TECH does not close
// the group, so LINUX still belongs to it.
TEST(ResolveInfoBoard, BoardLinesBeforeTheFirstGroupAndEmptyLines) {
  TriggerTree b;
  b.dir.Write("BOX/bulletin.qdv", " EARLY\r\nTECH\r\n\r\n LINUX\r\n");
  EXPECT_EQ(b.Resolve("EARLY"), "");
  EXPECT_EQ(b.Resolve("LINUX"), "TECH\\LINUX");
}

// The resolved name becomes part of a path below the info directory, so a group or board named
// with dots or a backslash must not come through, even though the board tree lists it.
TEST(ResolveInfoBoard, NamesThatWouldLeaveInfopathResolveToNothing) {
  TriggerTree b;
  b.dir.Write("BOX/bulletin.qdv", "..\r\n X\\Y\r\nTECH\r\n ..\r\n");
  EXPECT_EQ(b.Resolve(".."), "");
  EXPECT_EQ(b.Resolve("X\\Y"), "");
}

ListLine MailOf(std::string fileName, std::uint32_t bytes, std::string title) {
  ListLine m;
  m.fileName = fileName;
  m.to = "LINUX";
  m.size = SizeChars(bytes);
  m.title = title;
  return m;
}

// Seven lines go in and three rows come out. 1000001 is listed twice, and the later entry, number
// 3, wins. The lines without a slash, with an unlisted mail, an unknown board or an empty file
// name leave no row, link or path behind.
TEST(ReadTriggerFile, InfoLinesFindTheirMailFromTheEndOfTheList) {
  TriggerTree b;
  const std::vector<ListLine> mails = {MailOf("1000001", 999, "alt"), MailOf("1000002", 12345, "b"),
                                       MailOf("1000001", 999, "neu"), MailOf("..\\..\\x", 5, "x")};
  b.dir.Write("BOX/INFO/TECH/LINUX/LIST.QDV", BoardTree::Lines(mails));
  b.dir.Write("BOX/FWD/I_DB0ABC.QDV",
              "LINUX/1000001 999 rest eins\r\n"
              "NOSLASH 5\r\n"
              "LINUX/1000002 12k\r\n"
              "LINUX/9999999 1\r\n"
              "AMIGA/1000001 1\r\n"
              "LINUX/ 5\r\n"
              "linux/..\\..\\x 5 r\r\n");
  b.Enter("I_DB0ABC");
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));

  const std::string expectedRows =
      mails[2].Bytes().substr(0, 126) + "\r\n" + mails[1].Bytes() + mails[3].Bytes();
  EXPECT_EQ(b.WorkList(), expectedRows);
  EXPECT_EQ(b.LinkList(), Link("3", "rest eins") + Link("2", "") + Link("4", "r"));
  // The three results run in parallel, one entry per row. The mail whose name climbs out of its
  // board keeps its row and link but gets an empty path, which holds the third place.
  EXPECT_EQ(b.app.board.mailFilePaths(),
            (std::vector<std::string>{"BOX\\INFO\\TECH\\LINUX\\1000001",
                                      "BOX\\INFO\\TECH\\LINUX\\1000002", ""}));
  EXPECT_EQ(b.app.board.triggerKind(), "I");
  EXPECT_EQ(b.app.board.lineCount(), 0);
  EXPECT_TRUE(b.app.board.linkListOpen());
}

// The row is put together from the line's words at fixed offsets. A BID longer than 12 characters
// keeps its last 12, so 123456789012345 becomes 456789012345. The word WEITER goes to the title at
// 78 and is left out of the remainder at 62; without it the title is a dash.
TEST(ReadTriggerFile, TheboxLinesBuiltFromTheirWords) {
  TriggerTree b;
  b.dir.Write("BOX/FWD/M_DB0XYZ.QDV",
              "M @ THEBOX < DL1ABC $123456789012345 WEITER rest a b\r\n"
              "WORD1 @ THEBOX < DL2XYZ $BID rest of it\r\n");
  b.Enter("M_DB0XYZ");
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));

  std::string first(128, '\0');
  testing::Place(first, 0, "M");
  testing::Place(first, 8, "DL1ABC");
  testing::Place(first, 38, "456789012345");
  testing::Place(first, 62, "rest a b");
  testing::Place(first, 78, "WEITER");
  testing::Place(first, 126, "\r\n");
  std::string second(128, '\0');
  testing::Place(second, 0, "WORD1");
  testing::Place(second, 8, "DL2XYZ");
  testing::Place(second, 38, "BID");
  testing::Place(second, 62, "rest of it");
  testing::Place(second, 78, "-");
  testing::Place(second, 126, "\r\n");
  EXPECT_EQ(b.WorkList(), first + second);
  EXPECT_EQ(b.LinkList(), Link("", "") + Link("", ""));
  EXPECT_EQ(b.app.board.mailFilePaths(), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(b.app.board.triggerKind(), "M");
}

TEST(ReadTriggerFile, MissingFileAndOtherKindsGiveNoRows) {
  TriggerTree b;
  // An old row lies in the temporary file before the scan, and a trigger file that does not exist
  // must still end in an empty work list, with the link list open.
  b.dir.Write("BOX/temp/dpkr2.tmp", ListLine().Bytes());
  b.Enter("U_DB0ABC");
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  EXPECT_EQ(b.WorkList(), "");
  EXPECT_EQ(b.LinkList(), "");
  EXPECT_TRUE(b.app.board.linkListOpen());

  // The line would make a row in an M file. Under the kind X it makes none, yet the kind is still
  // recorded.
  b.dir.Write("BOX/FWD/X_DB0ABC.QDV", "M @ THEBOX < DL1ABC $BID\r\n");
  b.Enter("X_DB0ABC");
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  EXPECT_EQ(b.WorkList(), "");
  EXPECT_EQ(b.app.board.triggerKind(), "X");
}

// A trigger file entered, read and opened as the browser opens it.
struct OpenTrigger : TriggerTree {
  std::optional<BrowserState> state;
  // May be called again in one test: emplace replaces the earlier browser state, which is needed
  // because a save leaves the database and link files closed. A failed ASSERT here returns from
  // Open alone, not from the calling test.
  void Open(const std::string& name, std::string_view lines) {
    dir.Write("BOX/FWD/" + name + ".QDV", lines);
    Enter(name);
    BoardScan(app.console, app.config, app.init, app.board, ChosenDatabase(app));
    state.emplace(app.browser, app.board);
    ASSERT_TRUE(LoadDatabase(app.console, app.config, app.board, ChosenDatabase(app),
                             app.footerNotice, state->db));
  }
  bool Save() { return WriteTriggerFile(*state); }
  std::string File(const std::string& name) const { return dir.Read("BOX/FWD/" + name + ".QDV"); }
};

// Only a changed row's line is written anew (with the size as the list gives it, short);
// every other line stays byte for byte, one whose mail is not (yet) listed too.
TEST(WriteTriggerFile, AChangedMailLineIsWrittenWithItsShortSizeAndItsOwnRemainder) {
  OpenTrigger b;
  b.dir.Write("BOX/INFO/TECH/LINUX/LIST.QDV",
              BoardTree::Lines({MailOf("1000001", 999, "a"), MailOf("1000002", 12345, "b"),
                                MailOf("1000003", 5, "c")}));
  // The lines cover what a rewrite could spoil: a long size, a bare LF, a mail not in the list and
  // an unfinished last line without a line end. The last two get no row, hence three records for
  // five lines.
  const std::string lines =
      "LINUX/1000001 999 eins\r\n"
      "LINUX/1000002 12345 zwei zwei\r\n"
      "LINUX/1000003 5\n"
      "LINUX/1000009 5 verloren\r\n"
      "LINUX/10000";
  b.Open("I_DB0ABC", lines);
  ASSERT_EQ(b.state->db.recordCount, 3);
  // Without a change 12345 must stay as it is; a line built anew from its row would carry 12k.
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(b.File("I_DB0ABC"), lines);

  b.Open("I_DB0ABC", lines);
  Database& db = b.state->db;
  ASSERT_TRUE(db.ReadRecord(2));
  db.record.replace(78, 5, "Neuer");  // the title: not in the line, but a change of the row
  ASSERT_TRUE(db.WriteRecord(2));
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(b.File("I_DB0ABC"),
            "LINUX/1000001 999 eins\r\n"
            "LINUX/1000002 12k zwei zwei\r\n"
            "LINUX/1000003 5\n"
            "LINUX/1000009 5 verloren\r\n"
            "LINUX/10000");
  // A save closes both files, so rows can be edited again only after another Open.
  EXPECT_FALSE(b.state->db.file.is_open());
  EXPECT_FALSE(b.state->db.links.is_open());
}

// The second remainder is 16 characters long and exactly fills the row's field from 62 to 77. The
// third line has a doubled dollar and a trailing blank, which a line rebuilt from its words could
// lose.
TEST(WriteTriggerFile, TheboxLinesKeepOneDollarAndTheirRemainder) {
  OpenTrigger b;
  const std::string lines =
      "M @ THEBOX < DL1ABC $123456789012 WEITER rest\r\n"
      "W1 @ THEBOX < DL2XYZ $BID 0123456789abcdef\r\n"
      "W2 @ THEBOX < DL3QQQ $$B2 \r\n";
  b.Open("M_DB0XYZ", lines);
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(b.File("M_DB0XYZ"),
            "M @ THEBOX < DL1ABC $123456789012 WEITER rest\r\n"
            "W1 @ THEBOX < DL2XYZ $BID 0123456789abcdef\r\n"
            "W2 @ THEBOX < DL3QQQ $$B2 \r\n");
}

TEST(WriteTriggerFile, EmptiedFileIsDeleted) {
  OpenTrigger b;
  b.Open("M_DB0XYZ", "W1 @ THEBOX < DL2XYZ $BID r\r\nW2 @ THEBOX < DL2XYZ $BID r\r\n");
  Database& db = b.state->db;
  // ReadRecord fills the record buffer, EraseRecord changes it there, and WriteRecord puts it
  // back, so the three must keep this order. Both lines share one BID, and each is erased through
  // its own row.
  for (std::int64_t n = 1; n <= db.recordCount; ++n) {
    db.ReadRecord(n);
    EraseRecord(DatabaseKind::kTriggers, n, 0, db.record);
    EXPECT_TRUE(db.WriteRecord(n));
  }
  ASSERT_TRUE(b.Save());
  EXPECT_FALSE(b.dir.Exists("BOX/FWD/M_DB0XYZ.QDV"));
}

// No rows are loaded for this kind, but that must not count as an emptied file: the save reports
// success and the file is neither deleted nor rewritten.
TEST(WriteTriggerFile, FileOfAnotherKindIsLeftAsItIs) {
  OpenTrigger b;
  const std::string lines = "etwas Unbekanntes\r\n";
  b.Open("X_DB0XYZ", lines);
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(b.File("X_DB0XYZ"), lines);
}

}  // namespace
}  // namespace dk
