#include "boards/mail_list_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "boards/board_scan.h"
#include "browser/load_database.h"
#include "db/database.h"
#include "support/board_tree.h"

namespace dk {
namespace {

using testing::BoardTree;
using testing::ListLine;
using testing::Padded;
using testing::SizeChars;

// A user board "DL1ABC", scanned and opened as the browser opens it.
struct SavedBoard : BoardTree {
  // Empty until OpenLevel has run, because BrowserState is built from the browser and the scanned
  // board. Save dereferences it, so a board must be opened first.
  std::optional<BrowserState> state;

  // Writes the list before the scan, so that the scan and the load find it. A test for a level
  // without a list calls OpenLevel directly.
  void Open(const std::vector<ListLine>& mails, std::string sub = "\\DL1ABC") {
    dir.Write("BOX/USER" + Slashed(sub) + "/LIST.QDV", Lines(mails));
    OpenLevel(sub);
  }
  // The order matters: the level is chosen, the scan fills the board, and only then is the state
  // built on it and the database loaded. A failed ASSERT here leaves this helper only; the calling
  // test runs on.
  void OpenLevel(std::string sub) {
    Level(DatabaseKind::kUserMail, sub);
    BoardScan(app.console, app.config, app.init, app.board, ChosenDatabase(app));
    state.emplace(app.browser, app.board);
    ASSERT_TRUE(LoadDatabase(app.console, app.config, app.board, ChosenDatabase(app),
                             app.footerNotice, state->db));
  }
  // Opens the board with every title "-" and edits each row's title to the mail's own, as
  // the detail editor writes it: every row is then changed in this opening.
  void OpenEdited(const std::vector<ListLine>& mails) {
    std::vector<ListLine> scanned = mails;
    // The placeholder has to differ from the final title, or the edit below would change nothing.
    // A mail titled "-" would therefore still count as unchanged.
    for (ListLine& m : scanned) m.title = "-";
    Open(scanned);
    for (std::size_t i = 0; i < mails.size(); ++i) {
      Database& db = state->db;
      // Records count from 1 and the board's entry rows come first: with one entry row the first
      // mail is record 2, with none it is record 1.
      const std::int64_t n = app.board.lineCount() + 1 + static_cast<std::int64_t>(i);
      ASSERT_TRUE(db.ReadRecord(n));
      // The title field is bytes 78 to 125 of the record. Padding to exactly 48 keeps the record's
      // length and clears the rest of the old title.
      db.record.replace(78, 48, Padded(mails[i].title, 48, ' '));
      ASSERT_TRUE(db.WriteRecord(n));
    }
  }
  bool Save() { return SaveMailList(*state); }
  std::string MailFile(const std::string& name) const {
    return dir.Read("BOX/USER/DL1ABC/" + name);
  }
  void WriteMailFile(const std::string& name, std::string_view bytes) const {
    dir.Write("BOX/USER/DL1ABC/" + name, bytes);
  }
  // Turns a level such as "\DL1ABC" into "/DL1ABC", which completes the path
  // "BOX/USER/DL1ABC/LIST.QDV".
  static std::string Slashed(std::string dos) {
    for (char& c : dos)
      if (c == '\\') c = '/';
    return dos;
  }
};

// A file replaced by a new one gets another inode, so comparing this before and after a save shows
// a replacement even where the bytes came out equal.
ino_t Inode(const std::string& hostPath) {
  struct stat st {};
  ::stat(hostPath.c_str(), &st);
  return st.st_ino;
}

// SampleHeader spells out these same values, so a change to a field here needs the same change
// there.
ListLine Sample(std::string fileName, std::string title) {
  ListLine m;
  m.fileName = fileName;
  m.from = "DL1ABC";
  m.to = "DL2XYZ";
  m.tilde = "~ABC";
  m.atBbs = "DB0XYZ";
  m.bid = "1000001DB0XY";
  m.afterHash = " 31";
  m.afterPercent = "!#";
  m.size = SizeChars(1000);  // "!(" and character 137
  m.mailType = 'P';
  m.flags = "!!!7!!!!!!!!!!!";
  m.title = title;
  return m;
}

// The header line the mailbox writes for Sample(), piece by piece with its paddings.
std::string SampleHeader() {
  // The address is padded to 25 characters, which makes the piece from "@" up to "$" 26 long. The
  // address test replaces exactly that piece.
  return "DL2XYZ < DL1ABC ~~ABC @DB0XYZ                   $1000001DB0XY #31  %!#    =!(\x89 "
         "|P!!!7!!!!!!!!!!!";
}

TEST(SaveMailList, HeaderAndTitleLinesFollowTheList) {
  SavedBoard b;
  // The second and third titles begin with a "(7+) " or "(BIN) " mark. It stays in the list but is
  // left out of the title line in the mail file.
  const std::vector<ListLine> mails = {Sample("1000001", "Hallo Welt"),
                                       Sample("1000002", "(7+) Programm"),
                                       Sample("1000003", "(BIN) bild.jpg")};
  const std::string body = "Text der Mail\r\n\r\n73\r\n";
  for (const char* name : {"1000001", "1000002", "1000003"})
    b.WriteMailFile(name, "alter Kopf\r\nZeile 2\r\nZeile 3\r\nalter Titel\r\n" + body);
  b.OpenEdited(mails);
  ASSERT_TRUE(b.Save());

  EXPECT_EQ(b.dir.Read("BOX/USER/DL1ABC/LIST.QDV"), BoardTree::Lines(mails));
  const std::string head = SampleHeader() + "\r\nZeile 2\r\nZeile 3\r\n";
  EXPECT_EQ(b.MailFile("1000001"), head + "Hallo Welt\r\n" + body);
  EXPECT_EQ(b.MailFile("1000002"), head + "Programm\r\n" + body);
  EXPECT_EQ(b.MailFile("1000003"), head + "bild.jpg\r\n" + body);
}

TEST(SaveMailList, BodyOfAThousandBytesIsCopiedUnchanged) {
  SavedBoard b;
  std::string body;
  // The values run from 0 to 250 and start over, so the body holds NUL, lone CR and lone LF bytes.
  // A copy that treated the body as text would alter it.
  for (int i = 0; i < 1000; ++i) body += static_cast<char>(i % 251);
  b.WriteMailFile("1000001", "a\r\nb\r\nc\r\nd\r\n" + body);
  b.OpenEdited({Sample("1000001", "Titel")});
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(b.MailFile("1000001"), SampleHeader() + "\r\nb\r\nc\r\nTitel\r\n" + body);
}

TEST(SaveMailList, LongHeaderLinesReachingPastTheFirstBlock) {
  SavedBoard b;
  // With this line the title line starts at offset 5008 (3 + 5002 + 3), so finding it takes
  // reading well into the file. "Rest" has no line end and must not gain one.
  const std::string line2(5000, 'x');
  b.WriteMailFile("1000001", "a\r\n" + line2 + "\r\nc\r\nd\r\nRest");
  b.OpenEdited({Sample("1000001", "Titel")});
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(b.MailFile("1000001"), SampleHeader() + "\r\n" + line2 + "\r\nc\r\nTitel\r\nRest");
}

TEST(SaveMailList, ErasedRowsAreWrittenWithTheirState) {
  SavedBoard b;
  ListLine erased = Sample("1000001", "weg");
  b.Open({erased, Sample("1000002", "bleibt")});
  b.state->db.ReadRecord(1);
  // Byte 14 of the record is the row's state. Neither row has a mail file here, and the save
  // succeeds all the same.
  b.state->db.record[14] = 'E';
  EXPECT_TRUE(b.state->db.WriteRecord(1));
  ASSERT_TRUE(b.Save());
  erased.state = 'E';
  EXPECT_EQ(b.dir.Read("BOX/USER/DL1ABC/LIST.QDV"),
            BoardTree::Lines({erased, Sample("1000002", "bleibt")}));
}

TEST(SaveMailList, EmptyListStaysEmptyAndNoMailFileIsTouched) {
  SavedBoard b;
  const std::string other = "a\r\nb\r\nc\r\nd\r\n";
  b.WriteMailFile("1000001", other);
  b.Open({});
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(b.dir.Read("BOX/USER/DL1ABC/LIST.QDV"), "");
  EXPECT_EQ(b.MailFile("1000001"), other);
}

TEST(SaveMailList, MissingAndShortMailFilesAreLeftAsTheyAre) {
  SavedBoard b;
  // Three lines only, so there is no fourth to take the title. The file stays whole instead of
  // getting just a new header, and the good file in the row after it is still rewritten.
  const std::string shortFile = "nur\r\ndrei\r\nZeilen\r\n";
  b.WriteMailFile("1000002", shortFile);
  b.WriteMailFile("1000003", "a\r\nb\r\nc\r\nd\r\n");
  b.OpenEdited({Sample("1000001", "fehlt"), Sample("1000002", "kurz"), Sample("1000003", "gut")});
  ASSERT_TRUE(b.Save());
  EXPECT_FALSE(b.dir.Exists("BOX/USER/DL1ABC/1000001"));
  EXPECT_EQ(b.MailFile("1000002"), shortFile);
  EXPECT_EQ(b.MailFile("1000003"), SampleHeader() + "\r\nb\r\nc\r\ngut\r\n");
}

TEST(SaveMailList, MatchingMailFilesAreNotWrittenAgain) {
  SavedBoard b;
  const std::string current = SampleHeader() + "\r\nb\r\nc\r\nTitel\r\nText\r\n";
  b.WriteMailFile("1000001", current);
  const ino_t before = Inode(b.dir.Host("BOX/USER/DL1ABC/1000001"));
  // The edit makes the row a changed one, so the file is left alone because its content already
  // matches, not because the row was skipped.
  b.OpenEdited({Sample("1000001", "Titel")});
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(b.MailFile("1000001"), current);
  EXPECT_EQ(Inode(b.dir.Host("BOX/USER/DL1ABC/1000001")), before);
}

TEST(SaveMailList, FileNamesNeverLeadOutOfTheBoard) {
  SavedBoard b;
  const std::string outside = "a\r\nb\r\nc\r\nd\r\n";
  // From BOX/USER/DL1ABC, two steps up lead to BOX, where both rows point. These files have the
  // four lines a rewrite needs, so reaching them would show.
  b.dir.Write("BOX/x", outside);
  b.dir.Write("BOX/y", outside);
  // Without the separator after it the whole name is taken from the row.
  ListLine up = Sample("..\\..\\x", "Titel");
  up.afterName = ' ';
  ListLine slash = Sample("../../y", "Titel");
  slash.afterName = '\0';
  b.OpenEdited({up, slash});
  // Both rows must have been loaded, or the files outside would stay untouched for the wrong
  // reason.
  ASSERT_EQ(b.state->db.recordCount, 2);
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(b.dir.Read("BOX/x"), outside);
  EXPECT_EQ(b.dir.Read("BOX/y"), outside);
  EXPECT_EQ(b.dir.Read("BOX/USER/DL1ABC/LIST.QDV"), BoardTree::Lines({up, slash}));
}

TEST(SaveMailList, EntryRowsAreNeverWritten) {
  SavedBoard b;
  // The subdirectory gives the board one entry row ahead of the mail. The saved list must hold the
  // mail's row alone.
  b.dir.Write("BOX/USER/DL1ABC/SUB/LIST.QDV", "");
  b.Open({Sample("1000001", "Titel")});
  ASSERT_EQ(b.app.board.lineCount(), 1);
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(b.dir.Read("BOX/USER/DL1ABC/LIST.QDV"), Sample("1000001", "Titel").Bytes());
}

TEST(SaveMailList, LevelWithoutAListGetsNone) {
  SavedBoard b;
  b.dir.MakeDir("BOX/USER/DL3NEW");
  // Loading has to succeed without a list file, and the save must not create an empty one.
  b.OpenLevel("\\DL3NEW");
  ASSERT_TRUE(b.Save());
  EXPECT_FALSE(b.dir.Exists("BOX/USER/DL3NEW/LIST.QDV"));
}

// The mailbox's own header keeps the hierarchical address and the whole title, longer than
// the list's field.
const std::string kLongTitle =
    "Ein Titel, der l\x84nger ist als das Feld es erlaubt, wird abgeschnitten";
std::string MailboxWrittenFile() {
  return "DL2XYZ < DL1ABC ~~ABC @DB0XYZ.#NRW.DEU.EU       $1000001DB0XY #31  %!#    =!(\x89 "
         "|P!!!7!!!!!!!!!!!\r\nZeile 2\r\nZeile 3\r\n" +
         kLongTitle + "\r\nText\r\n";
}

TEST(SaveMailList, UnchangedRowsLeaveTheirMailFilesAsTheyAre) {
  SavedBoard b;
  b.WriteMailFile("1000001", MailboxWrittenFile());
  b.WriteMailFile("1000002", "a\r\nb\r\nc\r\nd\r\n");
  const ino_t before = Inode(b.dir.Host("BOX/USER/DL1ABC/1000001"));
  // Neither file matches what a rewrite would produce, since one title is longer than the field
  // and the other file holds placeholder lines. They stay because their rows were not changed.
  b.Open({Sample("1000001", kLongTitle), Sample("1000002", "Titel")});
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(b.MailFile("1000001"), MailboxWrittenFile());
  EXPECT_EQ(Inode(b.dir.Host("BOX/USER/DL1ABC/1000001")), before);
  EXPECT_EQ(b.MailFile("1000002"), "a\r\nb\r\nc\r\nd\r\n");
}

TEST(SaveMailList, AChangedRowGetsItsHeaderAndKeepsATitleLineThatBeginsWithItsTitle) {
  SavedBoard b;
  b.WriteMailFile("1000001", MailboxWrittenFile());
  b.Open({Sample("1000001", kLongTitle)});
  Database& db = b.state->db;
  ASSERT_TRUE(db.ReadRecord(1));
  db.record[14] = 'E';  // erased
  ASSERT_TRUE(db.WriteRecord(1));
  ASSERT_TRUE(b.Save());
  // The header made for the row is the mailbox's own: its address begins with the row's
  // "@" field and stays whole.
  EXPECT_EQ(b.MailFile("1000001"), MailboxWrittenFile());
}

// The list's "@" field holds the first six characters of the address the mailbox writes
// into the header ("@DB0XYZ.#NRW.DEU.EU"): a header whose address begins with the row's
// keeps it whole, as the mailbox's forward needs it; an address the sysop changed is written.
TEST(SaveMailList, AChangedRowKeepsAHeaderAddressThatBeginsWithItsAtField) {
  struct Case {
    std::string header;   // the mailbox's header line
    std::string atBbs;    // the row's "@" field after the edit
    std::string address;  // the address the header holds after the save
  };
  const std::string rest = "$1000001DB0XY #31  %!#    =!(\x89 |P!!!7!!!!!!!!!!!";
  const Case cases[] = {
      // As the import writes it: " @" and the address, a blank, "$".
      {"DL2XYZ < DL1ABC @DB0XYZ.#NRW.DEU.EU $1000001DB0XY #0   %!#!(\x89 =!!! |P!!!7!!!!!!!!!!! ",
       "DB0XYZ", "DB0XYZ.#NRW.DEU.EU"},
      // As a rewrite left it: padded to 25, then "$".
      {"DL2XYZ < DL1ABC ~~ABC @db0xyz.#nrw.deu.eu       " + rest, "DB0XYZ", "db0xyz.#nrw.deu.eu"},
      {"DL2XYZ < DL1ABC ~~ABC @DB0XYZ.#NRW.DEU.EU       " + rest, "DB0QQQ", "DB0QQQ"},
      {"DL2XYZ < DL1ABC ~~ABC @DB0XY                    " + rest, "DB0XYZ", "DB0XYZ"},
      {"alter Kopf", "DB0XYZ", "DB0XYZ"},
  };
  // A fresh board for each case, so that no file or row carries over. The lower-case header shows
  // that the comparison ignores case and keeps the header's spelling; "DB0XY" is shorter than the
  // row's "DB0XYZ", so it does not begin with it and is replaced.
  for (const Case& c : cases) {
    SavedBoard b;
    b.WriteMailFile("1000001", c.header + "\r\nZeile 2\r\nZeile 3\r\nHallo\r\nText\r\n");
    b.Open({Sample("1000001", "Hallo")});
    Database& db = b.state->db;
    ASSERT_TRUE(db.ReadRecord(1));
    // The new state makes the row a changed one even in the cases where the "@" field keeps its
    // value.
    db.record[14] = 'E';  // erased
    db.record.replace(31, 6, Padded(c.atBbs, 6, ' '));
    ASSERT_TRUE(db.WriteRecord(1));
    ASSERT_TRUE(b.Save());
    std::string expected = SampleHeader();
    // Swaps "@" and its 25 padded characters for the case's address, leaving the header's length
    // and the later columns as they were.
    expected.replace(expected.find("@DB0XYZ"), 26, "@" + Padded(c.address, 25, ' '));
    EXPECT_EQ(b.MailFile("1000001"), expected + "\r\nZeile 2\r\nZeile 3\r\nHallo\r\nText\r\n")
        << c.header;
  }
}

TEST(SaveMailList, ARowWrittenBackAsItWasCountsAsUnchanged) {
  SavedBoard b;
  b.WriteMailFile("1000001", MailboxWrittenFile());
  b.Open({Sample("1000001", kLongTitle)});
  Database& db = b.state->db;
  // The second pass puts the first state back, so the row ends as it was loaded although it was
  // written twice.
  for (char state : {'E', '>'}) {
    ASSERT_TRUE(db.ReadRecord(1));
    db.record[14] = state;  // erased and restored
    ASSERT_TRUE(db.WriteRecord(1));
  }
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(b.MailFile("1000001"), MailboxWrittenFile());
}

TEST(SaveMailList, ARowNamingTheListIsNeverTakenForAMailFile) {
  SavedBoard b;
  // A damaged row whose name and separator spell the list's name.
  ListLine damaged = Sample("list.qd", "Titel");
  // The seven-character name and this byte read "list.qdv", the list's own name in another case.
  // Taken for a mail file, the list would be open to getting a mail header; the row after it must
  // still be handled.
  damaged.afterName = 'v';
  b.WriteMailFile("1000001", "a\r\nb\r\nc\r\nd\r\n");
  b.OpenEdited({damaged, Sample("1000001", "Titel")});
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(b.dir.Read("BOX/USER/DL1ABC/LIST.QDV"),
            BoardTree::Lines({damaged, Sample("1000001", "Titel")}));
  EXPECT_EQ(b.MailFile("1000001"), SampleHeader() + "\r\nb\r\nc\r\nTitel\r\n");
}

}  // namespace
}  // namespace dk
