// Saving a board while the mailbox writes its list: the browser on the virtual console over
// a real board, the test playing the mailbox between two keys.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "app/browse_menu_choice.h"
#include "boards/board_scan.h"
#include "boards/mail_list_save.h"
#include "browser/browser.h"
#include "browser/load_database.h"
#include "db/database.h"
#include "platform/fault_injection.h"
#include "platform/virtual_console.h"
#include "support/board_tree.h"
#include "support/mailbox_writes.h"
#include "support/purge_keys.h"

namespace dk {
namespace {

using testing::AppendBytes;
using testing::BoardTree;
using testing::ListLine;

ListLine MailNo(int i, char state = '>') {
  ListLine m;
  m.fileName = std::to_string(1000000 + i);
  m.bid = m.fileName + "DB0XY";
  m.state = state;
  m.title = "Betreff " + std::to_string(i);
  return m;
}

std::string MailFileOf(int i) {
  return "DL2XYZ < DL1ABC ~~ @DB0XYZ.#NRW.DEU.EU\r\nZeile 2\r\nZeile 3\r\nBetreff " +
         std::to_string(i) + "\r\nText " + std::to_string(i) + "\r\n";
}

// The user board DL1ABC with mails 1 to 3, scanned and open in the browser.
struct LiveBoard : BoardTree {
  BrowserSession state = SessionOf(app);
  const std::string board = "BOX/USER/DL1ABC/";

  // `tail`: bytes after the last whole line of the list.
  explicit LiveBoard(const std::string& tail = "") {
    dir.Write(board + "LIST.QDV", Lines({MailNo(1), MailNo(2), MailNo(3)}) + tail);
    for (int i = 1; i <= 3; ++i) dir.Write(board + MailNo(i).fileName, MailFileOf(i));
    Level(DatabaseKind::kUserMail, "\\DL1ABC");
    BoardScan(app.console, app.config, app.init, app.board, ChosenDatabase(app));
    EXPECT_TRUE(LoadDatabase(app.console, app.config, app.board, ChosenDatabase(app),
                             app.footerNotice, state.db));
    state.ResetMarks(state.db.recordCount);
  }
  std::optional<Next> Run() {
    try {
      return RunBrowser(state);
    } catch (const ScriptUsedUp&) {
      return std::nullopt;
    }
  }
  // The board scanned and opened anew, as after a step out and in.
  void Rescan() {
    BoardScan(app.console, app.config, app.init, app.board, ChosenDatabase(app));
    EXPECT_TRUE(LoadDatabase(app.console, app.config, app.board, ChosenDatabase(app),
                             app.footerNotice, state.db));
  }
  std::string List() const { return dir.Read(board + "LIST.QDV"); }
  std::string MailFile(int i) const { return dir.Read(board + MailNo(i).fileName); }
  std::string Host(const std::string& name) const { return dir.Host(board + name); }
  // Delete on the second row.
  void EraseMail2() {
    t.console.PressScan(kScanDown);
    t.console.PressScan(kScanDelete);
    EXPECT_EQ(Run(), std::nullopt);
  }
};

TEST(BoardMergeScenario, AMailArrivingWhileTheSysopErasesAnotherKeepsItsLine) {
  LiveBoard b;
  b.EraseMail2();
  // A new mail: its file, then its line at the end of the list.
  b.dir.Write(b.board + MailNo(4).fileName, MailFileOf(4));
  ASSERT_TRUE(AppendBytes(b.Host("LIST.QDV"), MailNo(4).Bytes()));
  b.t.console.PressScan(kScanF10);
  EXPECT_EQ(b.Run(), std::nullopt);

  EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), MailNo(2, 'E'), MailNo(3), MailNo(4)}));
  for (int i : {1, 3, 4}) EXPECT_EQ(b.MailFile(i), MailFileOf(i)) << i;  // none rewritten
  EXPECT_NE(b.MailFile(2), MailFileOf(2));  // the changed row's header is written
  EXPECT_EQ(b.MailFile(2).substr(b.MailFile(2).find("\r\n")), MailFileOf(2).substr(38));
  EXPECT_EQ(b.t.Row(24).substr(0, 66),
            "Gespeichert: 0 ge\x84ndert, 1 gel\x94scht; Mailbox-\x8Enderungen \x81"
            "bernommen");
}

TEST(BoardMergeScenario, AChangeToAMailTheMailboxRemovedIsNotSavedAndTold) {
  LiveBoard b;
  b.EraseMail2();
  // The mailbox's own purge: mail 2 leaves the list and its file goes.
  b.dir.Write(b.board + "LIST.QDV", BoardTree::Lines({MailNo(1), MailNo(3)}));
  std::filesystem::remove(b.Host(MailNo(2).fileName));
  b.t.console.PressScan(kScanF10);
  EXPECT_EQ(b.Run(), std::nullopt);  // the notice waits for a key
  EXPECT_EQ(b.t.Row(24).substr(0, 52), "Nicht gespeichert, von der Mailbox entfernt: 1000002");
  EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), MailNo(3)}));
  EXPECT_FALSE(b.dir.Exists(b.board + MailNo(2).fileName));
}

TEST(BoardMergeScenario, AnUnchangedBoardIsWrittenFromItsRowsAndNoMailFileIsTouched) {
  LiveBoard b;
  b.t.console.PressScan(kScanF10);
  EXPECT_EQ(b.Run(), std::nullopt);
  EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), MailNo(2), MailNo(3)}));
  for (int i : {1, 2, 3}) EXPECT_EQ(b.MailFile(i), MailFileOf(i)) << i;
}

TEST(BoardMergeScenario, AMailArrivingBeforeThePurgeKeepsItsLineAndFile) {
  LiveBoard b;
  b.EraseMail2();
  b.dir.Write(b.board + MailNo(4).fileName, MailFileOf(4));
  ASSERT_TRUE(AppendBytes(b.Host("LIST.QDV"), MailNo(4).Bytes()));
  testing::PressPurge(b.t.console);
  EXPECT_EQ(b.Run(), Next::RunMenuChoice);
  EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), MailNo(3), MailNo(4)}));
  EXPECT_FALSE(b.dir.Exists(b.board + MailNo(2).fileName));
  EXPECT_EQ(b.MailFile(4), MailFileOf(4));
}

// The mailbox appends its line while the purge runs: after the purge has gone through the
// work list, before its list is in place.
TEST(BoardMergeScenario, AMailArrivingDuringThePurgeKeepsItsLineAndFile) {
  LiveBoard b;
  b.EraseMail2();
  bool played = false;
  RunBeforeFileChanges([&](std::int64_t) {
    if (played) return;
    b.dir.Write(b.board + MailNo(4).fileName, MailFileOf(4));
    played = AppendBytes(b.Host("LIST.QDV"), MailNo(4).Bytes());
  });
  testing::PressPurge(b.t.console);
  const std::optional<Next> next = b.Run();
  ResetFileChanges();
  EXPECT_TRUE(played);
  EXPECT_EQ(next, Next::RunMenuChoice);
  EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), MailNo(3), MailNo(4)}));
  EXPECT_FALSE(b.dir.Exists(b.board + MailNo(2).fileName));
  EXPECT_EQ(b.MailFile(4), MailFileOf(4));
}

// The list as the mailbox rewrites it: mail i's line with another title, the others as
// given.
std::string ListWithRetitled(const std::vector<ListLine>& mails, int i, const std::string& title) {
  std::vector<ListLine> now = mails;
  now[static_cast<std::size_t>(i - 1)].title = title;
  return BoardTree::Lines(now);
}

// A line both the sysop (he erases mail 2) and the mailbox (it retitles it) changed: the
// question of the record files, and each answer.
struct ListConflictCase {
  const char* name;
  std::vector<Key> answer;
  char state;         // of mail 2 in the list afterwards
  const char* title;  // of mail 2 in the list afterwards
  bool saved;
};

void PrintTo(const ListConflictCase& c, std::ostream* os) {
  *os << c.name;
}

class BoardMergeListConflict : public ::testing::TestWithParam<ListConflictCase> {};

TEST_P(BoardMergeListConflict, IsAskedAboutAndTheAnswerDecidesIt) {
  const ListConflictCase& c = GetParam();
  LiveBoard b;
  b.EraseMail2();
  b.dir.Write(b.board + "LIST.QDV",
              ListWithRetitled({MailNo(1), MailNo(2), MailNo(3)}, 2, "Neu von der Box"));
  b.t.console.PressScan(kScanF10);
  EXPECT_EQ(b.Run(), std::nullopt);  // the keys run out while the question is open
  EXPECT_EQ(b.t.Row(21).substr(0, 37), "1 Mail auch von der Mailbox ge\x84ndert:");
  EXPECT_EQ(b.t.Row(22).substr(0, 8), "1000002 ");
  EXPECT_NE(b.t.console.screen().RowText(15).find("Meine Fassung"), std::string::npos);

  b.t.console.PressScan(kScanF10);
  for (const Key& key : c.answer) b.t.console.Press(key);
  EXPECT_EQ(b.Run(), std::nullopt);
  ListLine mail2 = MailNo(2, c.state);
  mail2.title = c.title;
  EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), mail2, MailNo(3)}));
  EXPECT_EQ(b.state.saveNotice.empty(), c.saved);
  if (!c.saved) {
    EXPECT_EQ(b.state.saveNotice, "Nicht gespeichert");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BoardMergeListConflict,
    ::testing::Values(
        ListConflictCase{"Sysop", {Key::Char(kEnter)}, 'E', "Betreff 2", true},
        ListConflictCase{
            "Mailbox", {Key::Extended(kScanDown), Key::Char(kEnter)}, '>', "Neu von der Box", true},
        ListConflictCase{"Cancel", {Key::Char(kEsc)}, '>', "Neu von der Box", false}),
    [](const auto& info) { return std::string(info.param.name); });

// While the question about mail 2 is open the mailbox changes mail 3, which the sysop has
// changed too: the answer decides mail 2 only, and mail 3 gets a question of its own.
TEST(BoardMergeScenario, AnAnswerDecidesOnlyTheLinesItsQuestionNamed) {
  for (ConflictChoice first : {ConflictChoice::kSysop, ConflictChoice::kMailbox}) {
    LiveBoard b;
    for (std::int64_t n : {2, 3}) {
      ASSERT_TRUE(b.state.db.ReadRecord(n));
      b.state.db.record[14] = 'E';
      ASSERT_TRUE(b.state.db.WriteRecord(n));
    }
    const std::vector<ListLine> mails = {MailNo(1), MailNo(2), MailNo(3)};
    b.dir.Write(b.board + "LIST.QDV", ListWithRetitled(mails, 2, "Box 2"));
    std::vector<std::vector<std::string>> asked;
    auto ask = [&](const std::vector<std::string>& rows) -> std::optional<ConflictChoice> {
      asked.push_back(rows);
      if (asked.size() == 1) {
        std::vector<ListLine> now = mails;
        now[1].title = "Box 2";
        now[2].title = "Box 3";
        b.dir.Write(b.board + "LIST.QDV", BoardTree::Lines(now));
        return first;
      }
      return first == ConflictChoice::kSysop ? ConflictChoice::kMailbox : ConflictChoice::kSysop;
    };
    MailListSaveNote note;
    ASSERT_TRUE(SaveMailList(b.state, &note, ask));
    EXPECT_EQ(asked, (std::vector<std::vector<std::string>>{{"1000002"}, {"1000003"}}));
    ListLine mail2 = MailNo(2, first == ConflictChoice::kSysop ? 'E' : '>');
    ListLine mail3 = MailNo(3, first == ConflictChoice::kSysop ? '>' : 'E');
    if (first == ConflictChoice::kMailbox) mail2.title = "Box 2";
    if (first == ConflictChoice::kSysop) mail3.title = "Box 3";
    EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), mail2, mail3}));
  }
}

// Whether the board directory holds a file besides the list and the three mails: the
// temporary file of a replace under way.
bool ReplaceUnderWay(const LiveBoard& b) {
  for (const auto& entry : std::filesystem::directory_iterator(b.Host(""))) {
    const std::string name = entry.path().filename().string();
    if (name != "LIST.QDV" && name.rfind("100000", 0) != 0) return true;
  }
  return false;
}

// The mailbox appends to mail 2 while its header is being rewritten (after it was read,
// before the rename): the new lines stay, under the new header.
TEST(BoardMergeScenario, AMailFileWrittenDuringItsHeaderRewriteKeepsTheMailboxsLines) {
  LiveBoard b;
  b.EraseMail2();
  const std::string more = "Nachtrag der Mailbox\r\n";
  int played = 0;
  RunBeforeFileChanges([&](std::int64_t) {
    // Once for the first rewrite, and once more for the rewrite made again.
    if (played >= 2 || !ReplaceUnderWay(b) || b.List().find("DL1ABCE") == std::string::npos) return;
    if (AppendBytes(b.Host(MailNo(2).fileName), more)) ++played;
  });
  b.t.console.PressScan(kScanF10);
  const std::optional<Next> next = b.Run();
  ResetFileChanges();
  EXPECT_EQ(played, 2);
  EXPECT_EQ(next, std::nullopt);
  const std::string mail = b.MailFile(2);
  EXPECT_EQ(mail.substr(mail.find("\r\n")), MailFileOf(2).substr(38) + more + more);
  EXPECT_EQ(mail.substr(0, mail.find("\r\n")),  // the new header, its address kept whole
            "DL2XYZ < DL1ABC ~~ @DB0XYZ.#NRW.DEU.EU       $1000002DB0XY #31  %!#    =!!\x85 "
            "|P!!!!!!!!!!!!!!!");
}

// A mail file the mailbox keeps writing is left alone, and the sysop is told.
TEST(BoardMergeScenario, AMailFileTheMailboxKeepsWritingIsLeftAloneAndTold) {
  LiveBoard b;
  b.EraseMail2();
  const std::string more = "Nachtrag\r\n";
  RunBeforeFileChanges([&](std::int64_t) {
    if (ReplaceUnderWay(b) && b.List().find("DL1ABCE") != std::string::npos)
      (void)AppendBytes(b.Host(MailNo(2).fileName), more);
  });
  b.t.console.PressScan(kScanF10);
  const std::optional<Next> next = b.Run();
  ResetFileChanges();
  EXPECT_EQ(next, std::nullopt);
  const std::string mail = b.MailFile(2);
  EXPECT_EQ(mail.substr(0, MailFileOf(2).size()), MailFileOf(2));  // the old header, whole
  EXPECT_NE(mail.size(), MailFileOf(2).size());
  EXPECT_NE(b.t.Row(24).find("1000002"), std::string::npos) << b.t.Row(24);
  EXPECT_TRUE(b.state.saveNotice.empty());  // the list is saved
}

// The disk fills up when the header of mail 2 is to be written, after the list: the save
// fails and says so, and the next save writes the header, although the list needs nothing.
TEST(BoardMergeScenario, AHeaderASaveCouldNotWriteIsWrittenByTheNext) {
  LiveBoard b;
  b.EraseMail2();
  bool full = false;
  RunBeforeFileChanges([&](std::int64_t n) {
    if (full || !ReplaceUnderWay(b) || b.List().find("DL1ABCE") == std::string::npos) return;
    FailWritesFromFileChange(n);
    full = true;
  });
  b.t.console.PressScan(kScanF10);
  EXPECT_EQ(b.Run(), std::nullopt);  // the notice waits for a key
  ResetFileChanges();
  ASSERT_TRUE(full);
  EXPECT_EQ(b.t.Row(24).substr(0, 25), "Speichern fehlgeschlagen:");
  EXPECT_EQ(b.MailFile(2), MailFileOf(2));
  b.t.console.Press(kEnter);
  b.t.console.PressScan(kScanF10);
  EXPECT_EQ(b.Run(), std::nullopt);
  // The new header, its address kept whole.
  EXPECT_NE(b.MailFile(2), MailFileOf(2));
  EXPECT_EQ(b.MailFile(2).substr(0, 58),
            "DL2XYZ < DL1ABC ~~ @DB0XYZ.#NRW.DEU.EU       $1000002DB0XY");
  EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), MailNo(2, 'E'), MailNo(3)}));
  EXPECT_TRUE(b.state.saveNotice.empty());
}

ino_t InodeOf(const std::string& hostPath) {
  struct stat st {};
  EXPECT_EQ(::stat(hostPath.c_str(), &st), 0) << hostPath;
  return st.st_ino;
}

// A line whose line end is damaged (two blanks in the place of CR LF) is no line the sysop
// changed: a save of another row writes it back as the list has it.
TEST(BoardMergeScenario, ARowTheSysopDidNotChangeIsWrittenBackByteForByte) {
  LiveBoard b;
  std::string damaged = MailNo(1).Bytes();
  damaged.replace(126, 2, "  ");
  b.dir.Write(b.board + "LIST.QDV", damaged + MailNo(2).Bytes() + MailNo(3).Bytes());
  b.Rescan();
  b.EraseMail2();
  b.t.console.PressScan(kScanF10);
  EXPECT_EQ(b.Run(), std::nullopt);
  EXPECT_EQ(b.List(), damaged + MailNo(2, 'E').Bytes() + MailNo(3).Bytes());
}

// F8 with nothing erased and nothing changed leaves the list the mailbox's file as it is.
TEST(BoardMergeScenario, APurgeWithNothingErasedReplacesNoList) {
  LiveBoard b;
  const std::string list = BoardTree::Lines({MailNo(1), MailNo(2), MailNo(3)}) + "1000004<DL";
  b.dir.Write(b.board + "LIST.QDV", list);  // the mailbox writing its next line
  const ino_t before = InodeOf(b.Host("LIST.QDV"));
  testing::PressPurge(b.t.console);
  EXPECT_EQ(b.Run(), Next::RunMenuChoice);
  EXPECT_EQ(InodeOf(b.Host("LIST.QDV")), before);
  EXPECT_EQ(b.List(), list);
}

// Delete on marked mails counts them on row 24, erased or restored as the current row
// decides.
TEST(BoardMergeScenario, DeleteOnMarkedMailsTellsHowManyItChanged) {
  LiveBoard b;
  b.t.console.PressScan(kScanInsert);
  b.t.console.PressScan(kScanInsert);
  b.t.console.PressScan(kScanDelete);
  EXPECT_EQ(b.Run(), std::nullopt);
  EXPECT_EQ(b.t.Row(24), testing::Padded("2 Mails gel\x94scht", 80, ' '));
  b.t.console.PressScan(kScanUp);  // onto an erased row
  b.t.console.PressScan(kScanDelete);
  EXPECT_EQ(b.Run(), std::nullopt);
  EXPECT_EQ(b.t.Row(24), testing::Padded("2 Mails wiederhergestellt", 80, ' '));
  b.state.ReadAndDecode(1);
  EXPECT_EQ(b.state.view.erased, "");
}

// F8 names what it will delete before it starts. Nein (offered first) and Esc change
// nothing: the list and the mail file stay, the erasure stays in the work list. Ja purges,
// and the board opened anew tells what went.
TEST(BoardMergeScenario, APurgeAsksFirstAndTellsWhatItRemoved) {
  const std::string bytes = std::to_string(MailFileOf(2).size());
  const std::string question = "1 Mail, " + bytes + " Bytes entfernen?";
  for (const Key answer : {Key::Char(kEnter), Key::Char(kEsc)}) {
    LiveBoard b;
    b.EraseMail2();
    b.t.console.PressScan(kScanF8);
    std::string asked;
    b.t.console.Meanwhile([&] { asked = b.t.Row(21); });
    b.t.console.Press(answer);
    EXPECT_EQ(b.Run(), std::nullopt);
    EXPECT_EQ(asked, testing::Padded(question, 80, ' '));
    EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), MailNo(2), MailNo(3)}));
    EXPECT_EQ(b.MailFile(2), MailFileOf(2));
    EXPECT_EQ(b.state.db.recordCount, 3);
    b.state.ReadAndDecode(2);
    EXPECT_EQ(b.state.view.erased, "E");
  }
  LiveBoard b;
  b.EraseMail2();
  testing::PressPurge(b.t.console);
  EXPECT_EQ(b.Run(), Next::RunMenuChoice);
  EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), MailNo(3)}));
  EXPECT_FALSE(b.dir.Exists(b.board + MailNo(2).fileName));
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  try {
    OpenAndBrowse(b.state, DatabaseKind::kUserMail);
  } catch (const ScriptUsedUp&) {
  }
  EXPECT_EQ(b.t.Row(24), testing::Padded("1 Mail entfernt, " + bytes + " Bytes frei", 80, ' '));
}

// An erasure and a purge in a list whose last line the mailbox is writing: the partial line
// stays after the whole ones.
TEST(BoardMergeScenario, ThePartialLastLineOfAListStaysThroughSaveAndPurge) {
  const std::string partial = MailNo(4).Bytes().substr(0, 50);
  for (int key : {kScanF10, kScanF8}) {
    LiveBoard b(partial);
    b.EraseMail2();
    if (key == kScanF8) {
      testing::PressPurge(b.t.console);
    } else {
      b.t.console.PressScan(key);
    }
    b.Run();
    const std::vector<ListLine> kept =
        key == kScanF10 ? std::vector<ListLine>{MailNo(1), MailNo(2, 'E'), MailNo(3)}
                        : std::vector<ListLine>{MailNo(1), MailNo(3)};
    EXPECT_EQ(b.List(), BoardTree::Lines(kept) + partial) << key;
  }
}

// A list that is no file at the moment of the save (a directory in its place) is not taken
// for a list the mailbox purged: the save fails with its reason, the erasure stays in the
// work list, and with autosave the step out of the board does not go on.
TEST(BoardMergeScenario, AListThatIsNoFileAtTheSaveFailsItAndKeepsTheWork) {
#ifdef _WIN32
  const std::vector<bool> fifos = {false};  // FIFOs are the POSIX hosts'
#else
  const std::vector<bool> fifos = {false, true};
#endif
  for (bool fifo : fifos) {
    for (bool autosave : {false, true}) {
      SCOPED_TRACE(std::string(fifo ? "FIFO" : "directory") + (autosave ? ", autosave" : ""));
      LiveBoard b;
      b.app.config.autosave = autosave ? 1 : 0;
      b.EraseMail2();
      std::filesystem::remove(b.Host("LIST.QDV"));
      if (fifo) {
#ifndef _WIN32
        ASSERT_EQ(::mkfifo(b.Host("LIST.QDV").c_str(), 0644), 0);
#endif
      } else {
        std::filesystem::create_directory(b.Host("LIST.QDV"));
      }
      if (autosave) {
        b.t.console.Press(kEsc);
      } else {
        b.t.console.PressScan(kScanF10);
      }
      EXPECT_EQ(b.Run(), std::nullopt);  // the notice waits for a key
      EXPECT_EQ(b.t.Row(24).substr(0, 25), "Speichern fehlgeschlagen:");
      EXPECT_NE(b.t.Row(25).find("LIST.QDV bleibt unber\x81hrt: keine Datei"), std::string::npos)
          << b.t.Row(25);
      EXPECT_EQ(b.t.Row(24).find("entfernt"), std::string::npos);
      EXPECT_EQ(b.app.board.depth(), 1);
      EXPECT_EQ(b.Rows().at(1), MailNo(2, 'E').Bytes());
      EXPECT_EQ(std::filesystem::is_fifo(b.Host("LIST.QDV")), fifo);
      EXPECT_EQ(std::filesystem::is_directory(b.Host("LIST.QDV")), !fifo);
    }
  }
}

// F8 with a directory in the place of the list: nothing is purged, the sysop is told why and
// stays in the board with his erasure.
TEST(BoardMergeScenario, APurgeOfAListThatIsNoFileFailsAndKeepsTheWork) {
  LiveBoard b;
  b.EraseMail2();
  std::filesystem::remove(b.Host("LIST.QDV"));
  std::filesystem::create_directory(b.Host("LIST.QDV"));
  testing::PressPurge(b.t.console);
  EXPECT_EQ(b.Run(), std::nullopt);  // the notice waits for a key
  EXPECT_EQ(b.t.Row(21).substr(0, 44), "LIST.QDV nicht geschrieben, nichts gel\x94scht!");
  EXPECT_NE(b.t.Row(22).find("LIST.QDV bleibt unber\x81hrt: keine Datei"), std::string::npos)
      << b.t.Row(22);
  EXPECT_TRUE(b.dir.Exists(b.board + MailNo(2).fileName));
  b.t.console.Press(kEnter);
  EXPECT_EQ(b.Run(), std::nullopt);  // still in the board
  EXPECT_EQ(b.Rows().at(1), MailNo(2, 'E').Bytes());
}

// A second save in the same opening of the board: the first save is what the second one
// starts from, so it writes the sysop's latest bytes plainly and merges nothing.
struct SecondSaveCase {
  const char* name;
  std::function<void(LiveBoard&)> firstChange;
  std::function<void(LiveBoard&)> secondChange;
  int finishKey;  // F10 or F8
  std::vector<ListLine> list;
  bool mail2Kept;
};

// The title of the second row, written as the sysop's edit leaves it.
void SetTitleOfMail2(LiveBoard& b, const std::string& title) {
  ListLine m = MailNo(2);
  m.title = title;
  std::string row = m.Bytes();
  b.state.db.record = row;
  ASSERT_TRUE(b.state.db.WriteRecord(2));
}

void PressDelete(LiveBoard& b) {
  b.t.console.PressScan(kScanDelete);
  EXPECT_EQ(b.Run(), std::nullopt);
}

void SaveOnce(LiveBoard& b) {
  b.t.console.PressScan(kScanF10);
  EXPECT_EQ(b.Run(), std::nullopt);
}

ListLine RetitledMail2(const std::string& title) {
  ListLine m = MailNo(2);
  m.title = title;
  return m;
}

void PrintTo(const SecondSaveCase& c, std::ostream* os) {
  *os << c.name;
}

class BoardMergeSecondSave : public ::testing::TestWithParam<SecondSaveCase> {};

TEST_P(BoardMergeSecondSave, WritesTheSysopsLatestBytesWithoutAMerge) {
  const SecondSaveCase& c = GetParam();
  LiveBoard b;
  c.firstChange(b);
  SaveOnce(b);
  c.secondChange(b);
  if (c.finishKey == kScanF8) {
    testing::PressPurge(b.t.console);
  } else {
    b.t.console.PressScan(c.finishKey);
  }
  const std::optional<Next> next = b.Run();
  EXPECT_EQ(next, c.finishKey == kScanF8 ? std::optional<Next>(Next::RunMenuChoice) : std::nullopt);
  EXPECT_EQ(b.List(), BoardTree::Lines(c.list));
  EXPECT_EQ(b.dir.Exists(b.board + MailNo(2).fileName), c.mail2Kept);
  EXPECT_EQ(b.t.Row(24).find("bernommen"), std::string::npos) << b.t.Row(24);
}

INSTANTIATE_TEST_SUITE_P(
    BoardMergeScenario, BoardMergeSecondSave,
    ::testing::Values(SecondSaveCase{"EraseSaveRestoreSave",
                                     [](LiveBoard& b) { b.EraseMail2(); },
                                     PressDelete,
                                     kScanF10,
                                     {MailNo(1), MailNo(2), MailNo(3)},
                                     true},
                      SecondSaveCase{"EditSaveEditBackSave",
                                     [](LiveBoard& b) { SetTitleOfMail2(b, "Neu"); },
                                     [](LiveBoard& b) { SetTitleOfMail2(b, MailNo(2).title); },
                                     kScanF10,
                                     {MailNo(1), MailNo(2), MailNo(3)},
                                     true},
                      SecondSaveCase{"EditSaveEditAgainSave",
                                     [](LiveBoard& b) { SetTitleOfMail2(b, "Neu"); },
                                     [](LiveBoard& b) { SetTitleOfMail2(b, "Neuer"); },
                                     kScanF10,
                                     {MailNo(1), RetitledMail2("Neuer"), MailNo(3)},
                                     true},
                      SecondSaveCase{"EraseSaveRestorePurge",
                                     [](LiveBoard& b) { b.EraseMail2(); },
                                     PressDelete,
                                     kScanF8,
                                     {MailNo(1), MailNo(2), MailNo(3)},
                                     true},
                      SecondSaveCase{"EraseSavePurge",
                                     [](LiveBoard& b) { b.EraseMail2(); },
                                     [](LiveBoard&) {},
                                     kScanF8,
                                     {MailNo(1), MailNo(3)},
                                     false}),
    [](const ::testing::TestParamInfo<SecondSaveCase>& info) { return info.param.name; });

// After a save the mailbox writes again: the next save merges that in, and says so.
TEST(BoardMergeScenario, AMailboxWriteAfterTheFirstSaveIsMergedIntoTheSecond) {
  LiveBoard b;
  b.EraseMail2();
  SaveOnce(b);
  EXPECT_EQ(b.t.Row(24).find("bernommen"), std::string::npos);
  PressDelete(b);
  b.dir.Write(b.board + MailNo(4).fileName, MailFileOf(4));
  ASSERT_TRUE(AppendBytes(b.Host("LIST.QDV"), MailNo(4).Bytes()));
  SaveOnce(b);
  EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), MailNo(2), MailNo(3), MailNo(4)}));
  EXPECT_NE(b.t.Row(24).find("bernommen"), std::string::npos) << b.t.Row(24);
  // The merged list is what the work list holds now: a third save writes it plainly.
  SaveOnce(b);
  EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), MailNo(2), MailNo(3), MailNo(4)}));
  EXPECT_EQ(b.t.Row(24).find("bernommen"), std::string::npos) << b.t.Row(24);
}

}  // namespace
}  // namespace dk
