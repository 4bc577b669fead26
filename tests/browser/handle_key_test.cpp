#include "browser/handle_key.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>

#include "app/main_screen.h"
#include "browser/load_database.h"
#include "platform/dos_path.h"
#include "platform/exit_cleanup.h"
#include "platform/fault_injection.h"
#include "platform/process.h"
#include "support/board_steps.h"
#include "support/browser_fixture.h"
#include "support/scoped_env.h"
#include "ui/editor_notice.h"

namespace dk {
namespace {

using testing::ChangeFound;
using testing::EnterPath;
using testing::EntryRow;
using testing::Mailbox;
using testing::MailRow;
using testing::NotAvailableRow;
using testing::Place;
using testing::PlaceLevel;
using testing::UserBytes;
using testing::UserFile;

const std::string kDropQuestion = "Nicht gespeichert! \x8Enderungen verwerfen?";

std::string RecordOf(const std::string& file, int n, int length) {
  return file.substr(static_cast<std::size_t>((n - 1) * length), static_cast<std::size_t>(length));
}

TEST(HandleKey, InsertOnTheLastRecordTwice) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(20));
  m.t.console.PressScan(kScanEnd);
  m.t.console.PressScan(kScanInsert);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.app.browser.currentRecord, 20);
  EXPECT_EQ(m.t.At(19, 1), (Cell{'D', kBlue, kBrown}));
  EXPECT_EQ(m.t.Row(21).substr(0, 24), "Markiert: 1 ( 256 Bytes)");

  m.t.console.PressScan(kScanEnd);
  m.t.console.PressScan(kScanInsert);
  m.t.console.PressScan(kScanInsert);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.app.browser.currentRecord, 20);
  EXPECT_EQ(m.t.At(19, 1), (Cell{'D', kGrey, kRed}));
  EXPECT_EQ(m.t.Row(21), std::string(80, ' '));
}

TEST(HandleKey, ThreeMarkedUsersDeleted) {
  Mailbox m;
  const std::string original = UserFile(20);
  m.dir.Write("MB/users.qdv", original);
  for (int i = 0; i < 3; ++i) {
    m.t.console.PressScan(kScanDown);
    m.t.console.PressScan(kScanInsert);
  }
  m.t.console.PressScan(kScanDelete);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.app.browser.currentRecord, 8);
  const std::string copy = m.dir.Read("MB/2users.qdv");
  ASSERT_EQ(copy.size(), original.size());
  for (int n : {3, 5, 7}) {
    const std::string record = RecordOf(copy, n, 512);
    EXPECT_EQ(record.substr(0, 375), std::string(375, '\0')) << n;
    EXPECT_EQ(record.substr(375), std::string(137, testing::kUserTailByte)) << n;
  }
  for (int n : {2, 4, 6, 8, 9}) EXPECT_EQ(RecordOf(copy, n, 512), RecordOf(original, n, 512)) << n;
  EXPECT_EQ(m.t.Row(21).substr(0, 24), "Markiert: 3 ( 768 Bytes)");
  EXPECT_EQ(m.t.At(6, 1).bg, kGrey);  // record 3 still marked
  EXPECT_EQ(m.dir.Read("MB/users.qdv"), original);
  // The erased records may lie outside the window: the footer counts them.
  EXPECT_EQ(m.t.Row(24), testing::Padded("3 Datens\x84tze gel\x94scht", 80, ' '));
}

TEST(HandleKey, DeleteWithoutMarksErasesTheCurrentRecord) {
  Mailbox m;
  std::string file = std::string(256, '\0');
  for (int n = 2; n <= 4; ++n) file += std::string(256, static_cast<char>('a' + n));
  m.dir.Write("MB/hadr2.qdv", file);
  m.t.console.PressScan(kScanDown);
  m.t.console.PressScan(kScanDelete);
  m.BrowseUntilKeysRunOut(DatabaseKind::kBoxes);
  const std::string copy = m.dir.Read("MB/2hadr2.qdv");
  EXPECT_EQ(RecordOf(copy, 3, 256), std::string(237, '\0') + std::string(19, 'd'));
  EXPECT_EQ(RecordOf(copy, 2, 256), RecordOf(file, 2, 256));
  EXPECT_EQ(RecordOf(copy, 4, 256), RecordOf(file, 4, 256));
  EXPECT_EQ(m.t.Row(24), std::string(80, ' '));  // the record shown erased says it all
}

TEST(HandleKey, SaveWithMarksReopensWithoutMarksAtTheSameRecord) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(30));
  m.t.console.PressScan(kScanInsert);
  m.t.console.PressScan(kScanInsert);
  m.t.console.PressScan(kScanDelete);
  m.t.console.PressScan(kScanF10);
  EXPECT_EQ(m.Browse(DatabaseKind::kUsers), Next::RunMenuChoice);
  const std::string saved = m.dir.Read("MB/users.qdv");
  EXPECT_EQ(RecordOf(saved, 2, 512).substr(0, 375), std::string(375, '\0'));
  EXPECT_EQ(RecordOf(saved, 3, 512).substr(0, 375), std::string(375, '\0'));
  EXPECT_EQ(RecordOf(saved, 4, 512), UserBytes("DA4"));
  EXPECT_FALSE(m.dir.Exists("MB/2users.qdv"));

  // The main loop's next step opens the database anew.
  EXPECT_THROW(RunMenuChoice(m.t.app), ScriptUsedUp);
  EXPECT_TRUE(m.dir.Exists("MB/2users.qdv"));
  EXPECT_EQ(m.t.Row(21), std::string(80, ' '));
  EXPECT_EQ(m.t.app.browser.currentRecord, 4);
  EXPECT_EQ(m.t.At(7, 1), (Cell{'D', kGrey, kRed}));
  EXPECT_EQ(m.t.At(5, 1).bg, kBlack);
}

// F10 says what it saved once the database is open again: the records changed, and those
// erased. A name changed in one user, three others erased.
TEST(HandleKey, SaveTellsHowManyRecordsItChangedAndErased) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(10));
  m.t.console.Press(kEnter);  // the detail view of record 2
  m.t.console.PressScan(kScanDown);
  m.t.console.Press(kEnter);  // the name
  m.t.console.Type("X");
  m.t.console.Press(kEnter);
  m.t.console.Press(kEsc);
  for (int i = 0; i < 3; ++i) {
    m.t.console.PressScan(kScanDown);
    m.t.console.PressScan(kScanInsert);
  }
  m.t.console.PressScan(kScanDelete);
  m.t.console.PressScan(kScanF10);
  EXPECT_EQ(m.Browse(DatabaseKind::kUsers), Next::RunMenuChoice);
  const std::string saved = m.dir.Read("MB/users.qdv");
  EXPECT_NE(RecordOf(saved, 2, 512), UserBytes("DA2"));
  for (int n : {3, 5, 7}) EXPECT_EQ(RecordOf(saved, n, 512).substr(0, 375), std::string(375, '\0'));

  EXPECT_THROW(RunMenuChoice(m.t.app), ScriptUsedUp);  // opened anew
  EXPECT_EQ(m.t.Row(24), testing::Padded("Gespeichert: 1 ge\x84ndert, 3 gel\x94scht", 80, ' '));
}

// F10 with nothing written since the last save replaces no file: the mailbox's file keeps
// its inode, and the browser goes on in its copy.
TEST(HandleKey, SaveWithNothingWrittenReplacesNothingAndSaysSo) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(10));
#ifndef _WIN32
  struct stat before {};
  ASSERT_EQ(::stat(m.dir.Host("MB/users.qdv").c_str(), &before), 0);
#endif
  m.t.console.PressScan(kScanDown);
  m.t.console.PressScan(kScanF10);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.Row(24), testing::Padded("Nichts zu speichern", 80, ' '));
#ifndef _WIN32
  struct stat after {};
  ASSERT_EQ(::stat(m.dir.Host("MB/users.qdv").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
#endif
  EXPECT_EQ(m.dir.Read("MB/users.qdv"), UserFile(10));
  EXPECT_TRUE(m.dir.Exists("MB/2users.qdv"));
  EXPECT_EQ(m.t.app.browser.currentRecord, 3);
}

TEST(HandleKey, FailedSaveKeepsBrowsingTheWorkingCopy) {
  Mailbox m;
  const std::string original = UserFile(10);
  m.dir.Write("MB/users.qdv", original);
  m.t.app.mainMenuChoice = MainItem::kUsers;
  BrowserSession state = SessionOf(m.t.app);
  ASSERT_TRUE(LoadDatabase(m.t.app.console, m.t.app.config, m.t.app.board, ChosenDatabase(m.t.app),
                           m.t.app.footerNotice, state.db));
  // The mailbox's file turns into a directory with something in it: no file can replace it.
  std::filesystem::remove(m.dir.Host("MB/users.qdv"));
  m.dir.Write("MB/users.qdv/keep", "k");
  m.t.console.PressScan(kScanInsert);
  m.t.console.PressScan(kScanDelete);
  m.t.console.PressScan(kScanF10);
  m.t.console.PressScan(kScanDown);
  EXPECT_THROW(RunBrowser(state), ScriptUsedUp);
  EXPECT_EQ(m.t.Row(24).substr(0, 26), "Speichern fehlgeschlagen: ");
  EXPECT_EQ(m.t.Row(21).substr(0, 24), "Markiert: 1 ( 256 Bytes)");
  EXPECT_EQ(m.t.app.browser.currentRecord, 4);
  EXPECT_EQ(m.dir.Read("MB/2users.qdv").substr(512, 375), std::string(375, '\0'));

  // Leaving asks; Esc is "Nein": browsing goes on in the copy with the change.
  m.t.console.Press(kEsc);
  std::string question;
  m.t.console.Meanwhile([&] { question = m.t.Row(21); });
  m.t.console.Press(kEsc);
  EXPECT_THROW(RunBrowser(state), ScriptUsedUp);
  EXPECT_EQ(question.substr(0, 40), kDropQuestion);
  EXPECT_EQ(m.dir.Read("MB/2users.qdv").substr(512, 375), std::string(375, '\0'));
  EXPECT_FALSE(state.saveNotice.empty());

  // "Ja, Änderungen verwerfen": the copy and its note go, the mailbox's file stays.
  m.t.console.Press(kEsc);
  m.t.console.PressScan(kScanDown);
  m.t.console.Press(kEnter);
  EXPECT_EQ(RunBrowser(state), Next::MainScreen);
  EXPECT_FALSE(m.dir.Exists("MB/2users.qdv"));
  EXPECT_FALSE(m.dir.Exists("MB/2users.dkn"));
  EXPECT_TRUE(m.dir.Exists("MB/users.qdv/keep"));
  EXPECT_TRUE(m.t.app.footerNotice.empty());
}

// The terminal goes away while the question after a failed save waits: the copy and its
// note stay for the next run, whatever the tool tidies up on its way out.
TEST(HandleKey, AHangUpAtTheDropQuestionKeepsTheCopyOfAFailedSave) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(10));
  m.t.app.mainMenuChoice = MainItem::kUsers;
  BrowserSession state = SessionOf(m.t.app);
  ASSERT_TRUE(LoadDatabase(m.t.app.console, m.t.app.config, m.t.app.board, ChosenDatabase(m.t.app),
                           m.t.app.footerNotice, state.db));
  std::filesystem::remove(m.dir.Host("MB/users.qdv"));
  m.dir.Write("MB/users.qdv/keep", "k");  // no file can replace it
  m.t.console.PressScan(kScanDelete);
  m.t.console.PressScan(kScanF10);
  m.t.console.Press(kEsc);
  m.t.console.HangUp();
  EXPECT_THROW(RunBrowser(state), TerminalGone);
  EXPECT_EQ(m.t.Row(21).substr(0, 40), kDropQuestion);
  state.db.Close();
  RunExitCleanups();
  EXPECT_EQ(m.dir.Read("MB/2users.qdv").substr(512, 375), std::string(375, '\0'));
  EXPECT_TRUE(m.dir.Exists("MB/2users.dkn"));
}

// With autosave on, an Esc whose save fails leaves nothing unasked: row 24 says why the
// save failed and row 21 asks whether to drop the changes. Esc ("Nein") goes on browsing
// the working copy; the next Esc saves again, and asks again when that fails too.
TEST(HandleKey, FailedAutosaveAsksAndNeinGoesOnBrowsingTheCopy) {
  Mailbox m;
  m.t.app.config.autosave = 1;
  m.dir.Write("MB/users.qdv", UserFile(10));
  m.t.app.mainMenuChoice = MainItem::kUsers;
  BrowserSession state = SessionOf(m.t.app);
  ASSERT_TRUE(LoadDatabase(m.t.app.console, m.t.app.config, m.t.app.board, ChosenDatabase(m.t.app),
                           m.t.app.footerNotice, state.db));
  std::filesystem::remove(m.dir.Host("MB/users.qdv"));
  m.dir.Write("MB/users.qdv/keep", "k");  // no file can replace it
  m.t.console.PressScan(kScanDelete);
  m.t.console.Press(kEsc);
  std::string question;
  std::string notice;
  m.t.console.Meanwhile([&] {
    question = m.t.Row(21);
    notice = m.t.Row(24);
  });
  m.t.console.Press(kEsc);  // "Nein"
  m.t.console.PressScan(kScanDown);
  EXPECT_THROW(RunBrowser(state), ScriptUsedUp);
  EXPECT_EQ(question.substr(0, 40), kDropQuestion);
  EXPECT_EQ(notice.substr(0, 26), "Speichern fehlgeschlagen: ");
  EXPECT_EQ(m.t.Row(24).substr(0, 26), "Speichern fehlgeschlagen: ");
  EXPECT_EQ(m.t.app.browser.currentRecord, 3);  // still browsing
  EXPECT_EQ(m.dir.Read("MB/2users.qdv").substr(512, 375), std::string(375, '\0'));

  // The mailbox's file is a file again: the next Esc saves and leaves.
  std::filesystem::remove_all(m.dir.Host("MB/users.qdv"));
  m.dir.Write("MB/users.qdv", UserFile(10));
  m.t.console.Press(kEsc);
  EXPECT_EQ(RunBrowser(state), Next::MainScreen);
  EXPECT_EQ(m.dir.Read("MB/users.qdv").substr(512, 375), std::string(375, '\0'));
  EXPECT_FALSE(m.dir.Exists("MB/2users.qdv"));
}

// "Ja" after a failed autosave drops the changes: the copy and its note go, and the
// mailbox's file (here a directory no save could replace) stays as it is.
TEST(HandleKey, FailedAutosaveAndJaDropsTheCopy) {
  Mailbox m;
  m.t.app.config.autosave = 1;
  m.dir.Write("MB/users.qdv", UserFile(10));
  m.t.app.mainMenuChoice = MainItem::kUsers;
  BrowserSession state = SessionOf(m.t.app);
  ASSERT_TRUE(LoadDatabase(m.t.app.console, m.t.app.config, m.t.app.board, ChosenDatabase(m.t.app),
                           m.t.app.footerNotice, state.db));
  std::filesystem::remove(m.dir.Host("MB/users.qdv"));
  m.dir.Write("MB/users.qdv/keep", "k");
  m.t.console.PressScan(kScanDelete);
  m.t.console.Press(kEsc);
  m.t.console.PressScan(kScanDown);
  m.t.console.Press(kEnter);  // "Ja, Änderungen verwerfen"
  EXPECT_EQ(RunBrowser(state), Next::MainScreen);
  EXPECT_FALSE(m.dir.Exists("MB/2users.qdv"));
  EXPECT_FALSE(m.dir.Exists("MB/2users.dkn"));
  EXPECT_EQ(m.dir.Read("MB/users.qdv/keep"), "k");
  EXPECT_TRUE(m.t.app.footerNotice.empty());
}

TEST(HandleKey, EscWithAutosaveSavesAndLeaves) {
  Mailbox m;
  m.t.app.config.autosave = 1;
  m.dir.Write("MB/users.qdv", UserFile(10));
  m.t.console.PressScan(kScanDelete);
  m.t.console.Press(kEsc);
  EXPECT_EQ(m.Browse(DatabaseKind::kUsers), Next::MainScreen);
  EXPECT_EQ(m.dir.Read("MB/users.qdv").substr(512, 375), std::string(375, '\0'));
  EXPECT_FALSE(m.dir.Exists("MB/2users.qdv"));
  EXPECT_TRUE(m.t.app.footerNotice.empty());
}

// Without autosave, Esc with changes asks before the copy goes: Esc and "Nein" go on
// browsing the copy with the change, "Ja" drops it. Without changes it leaves at once.
TEST(HandleKey, EscWithoutAutosaveAsksBeforeTheChangesGo) {
  const std::string file = std::string(256, '\0') + std::string(256, 'b') + std::string(256, 'c');
  const std::string erased = std::string(237, '\0') + std::string(19, 'b');
  struct Answer {
    std::vector<Key> keys;
    bool dropped;
  };
  const Answer answers[] = {
      {{Key::Char(kEsc)}, false},
      {{Key::Char(kEnter)}, false},  // "Nein, weiter bearbeiten"
      {{Key::Extended(kScanDown), Key::Char(kEnter)}, true},
  };
  for (const Answer& a : answers) {
    Mailbox m;
    m.dir.Write("MB/hadr2.qdv", file);
    m.t.console.PressScan(kScanDelete);
    m.t.console.Press(kEsc);
    for (Key k : a.keys) m.t.console.Press(k);
    if (a.dropped) {
      EXPECT_EQ(m.Browse(DatabaseKind::kBoxes), Next::MainScreen);
      EXPECT_FALSE(m.dir.Exists("MB/2hadr2.qdv"));
      EXPECT_FALSE(m.dir.Exists("MB/2hadr2.dkn"));
    } else {
      m.BrowseUntilKeysRunOut(DatabaseKind::kBoxes);
      EXPECT_EQ(m.t.Row(21).substr(0, 40), std::string(40, ' '));  // the question is gone
      EXPECT_EQ(RecordOf(m.dir.Read("MB/2hadr2.qdv"), 2, 256), erased);
    }
    EXPECT_EQ(m.dir.Read("MB/hadr2.qdv"), file);
  }
  Mailbox m;
  m.dir.Write("MB/hadr2.qdv", file);
  m.t.console.PressScan(kScanDown);
  m.t.console.Press(kEsc);
  EXPECT_EQ(m.Browse(DatabaseKind::kBoxes), Next::MainScreen);
  EXPECT_EQ(m.dir.Read("MB/hadr2.qdv"), file);
  EXPECT_FALSE(m.dir.Exists("MB/2hadr2.qdv"));
}

TEST(HandleKey, SpaceOpensTheDatabaseMenu) {
  Mailbox m;
  m.dir.Write("MB/users.qdv", UserFile(20));
  m.t.console.Press(' ');
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  const Screen& s = m.t.console.screen();
  EXPECT_EQ(m.t.At(6, 55).ch, 0xDA);
  EXPECT_EQ(m.t.At(20, 80).ch, 0xD9);  // 13 items of up to 24 characters
  const char* items[] = {"F3   Suchen",
                         "+    Markieren",
                         "-    Demarkieren",
                         "     Alle markieren",
                         "     Markierung l\x94schen",
                         "     Markierung umkehren",
                         "     Auswahl...",
                         "F1   Statistik",
                         "ENTF L\x94schen",
                         "F2   Gehe zu Zeile",
                         "F10  Speichern",
                         "ESC  Ende",
                         "     Zur\x81\x63knehmen"};
  for (int i = 0; i < 13; ++i) {
    const std::string item = items[i];
    EXPECT_EQ(s.Text(7 + i, 56, static_cast<int>(item.size())), item) << i;
  }
  EXPECT_EQ(m.t.At(7, 56).bg, kGreen);  // the menu starts on item 1
}

TEST(HandleKey, EscInTheMenuRunsNothingAndRedraws) {
  Mailbox m;
  const std::string file = UserFile(20);
  m.dir.Write("MB/users.qdv", file);
  m.t.console.Press(' ');
  m.t.console.Press(kEsc);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUsers);
  EXPECT_EQ(m.t.At(6, 55).bg, kBlack);
  EXPECT_EQ(m.t.Row(6).substr(0, 9), "DA3      ");
  EXPECT_EQ(m.t.Row(1).substr(0, 12), "User-Eintrag");
  EXPECT_EQ(m.t.app.browser.currentRecord, 2);
  EXPECT_EQ(m.dir.Read("MB/2users.qdv"), file);
}

TEST(HandleKey, MenuEndSavesWithAutosaveAndLeaves) {
  Mailbox m;
  m.t.app.config.autosave = 1;
  m.dir.Write("MB/bids2.qdv", std::string(34, '\0') + std::string(34, 'b'));
  m.t.console.PressScan(kScanDelete);
  m.t.console.Press(' ');
  m.t.console.PressScan(kScanUp);  // from item 1 round to the last, "Zurücknehmen"
  m.t.console.PressScan(kScanUp);  // "ESC  Ende"
  m.t.console.Press(kEnter);
  EXPECT_EQ(m.Browse(DatabaseKind::kBids), Next::MainScreen);
  EXPECT_EQ(m.dir.Read("MB/bids2.qdv"), std::string(68, '\0'));
  EXPECT_FALSE(m.dir.Exists("MB/2bids2.qdv"));
}

// A user-mail board: one entry row (a sub-directory) and four mails, three of them erased.
struct MailBoard {
  Mailbox m;
  MailBoard() {
    PlaceLevel(m.t.app.board, "BOARDS", "\\DL1ABC");
    ChangeFound(m.t.app.board, [](LevelFound& found) {
      found.lineCount = 1;
      found.listSeen = true;
    });
    m.dir.Write("MB/temp/dpkr2.tmp", Rows());
  }
  static std::string Rows() {
    return EntryRow("SUB") + MailRow("1000001", "DL1AAA", '>', "!0q", "Erste") +
           MailRow("1000002", "DL1BBB", 'E', "!!+", "Zweite") +
           MailRow("1000003", "DL1CCC", 'E', "!!+", "Dritte") +
           MailRow("1000004", "DL1DDD", 'E', "!!+", "Vierte");
  }
  char StateOf(int row) const { return m.dir.Read("MB/temp/dpkr2.tmp")[(row - 1) * 128 + 14]; }
};

TEST(HandleKey, DeleteErasesAMailAndRestoresAnErasedOne) {
  MailBoard b;
  b.m.t.console.PressScan(kScanDown);    // the first mail
  b.m.t.console.PressScan(kScanDelete);  // erased
  b.m.t.console.PressScan(kScanDown);
  b.m.t.console.PressScan(kScanDelete);  // the second mail, erased, comes back
  b.m.BrowseUntilKeysRunOut(DatabaseKind::kUserMail);
  EXPECT_EQ(b.StateOf(2), 'E');
  EXPECT_EQ(b.StateOf(3), '>');
  EXPECT_EQ(b.StateOf(4), 'E');
  EXPECT_EQ(b.m.t.Row(6).substr(0, 5), "1E   ");
}

TEST(HandleKey, UndeleteActsOnTheMarkedMailsNotOnTheCurrentOne) {
  MailBoard b;
  b.m.t.console.PressScan(kScanDown);
  b.m.t.console.PressScan(kScanDown);
  b.m.t.console.PressScan(kScanInsert);  // marks the second mail
  b.m.t.console.PressScan(kScanInsert);  // and the third
  b.m.t.console.PressScan(kScanDelete);  // on the fourth, erased and not marked
  b.m.BrowseUntilKeysRunOut(DatabaseKind::kUserMail);
  EXPECT_EQ(b.StateOf(3), '>');
  EXPECT_EQ(b.StateOf(4), '>');
  EXPECT_EQ(b.StateOf(5), 'E');
  EXPECT_EQ(b.StateOf(2), '>');
  EXPECT_EQ(b.m.t.Row(21).substr(0, 22), "Markiert: 2 ( 20 Bytes");
}

// An erasure the work list does not take (a full disk) is told at once and not shown.
TEST(HandleKey, DeleteTheWorkListDoesNotTakeIsToldAndNotShown) {
  MailBoard b;
  b.m.t.console.PressScan(kScanDown);    // the first mail
  b.m.t.console.PressScan(kScanInsert);  // marked, and the second mail
  b.m.t.console.PressScan(kScanDelete);  // restores nothing: erases the marked first mail
  ResetFileChanges();
  FailWritesFromFileChange(1);
  b.m.BrowseUntilKeysRunOut(DatabaseKind::kUserMail);
  ResetFileChanges();
  EXPECT_EQ(b.m.dir.Read("MB/temp/dpkr2.tmp"), MailBoard::Rows());
  EXPECT_EQ(b.m.t.Row(6).substr(0, 5), "1    ");  // not "1E"
  EXPECT_EQ(b.m.t.Row(24).substr(0, 15), "Schreibfehler, ");
}

TEST(HandleKey, DeleteOnAnEntryRowDoesNothingEvenWithMarks) {
  MailBoard b;
  b.m.t.console.PressScan(kScanDown);
  b.m.t.console.PressScan(kScanInsert);
  b.m.t.console.PressScan(kScanHome);
  b.m.t.console.PressScan(kScanDelete);
  b.m.BrowseUntilKeysRunOut(DatabaseKind::kUserMail);
  EXPECT_EQ(b.m.dir.Read("MB/temp/dpkr2.tmp"), MailBoard::Rows());
}

TEST(HandleKey, MailListMenuAndEditor) {
  MailBoard b;
  b.m.t.console.Press(' ');
  b.m.BrowseUntilKeysRunOut(DatabaseKind::kUserMail);
  const Screen& s = b.m.t.console.screen();
  // 17 items, from row 3 so that the menu ends on row 21.
  EXPECT_EQ(b.m.t.At(3, 55).ch, 0xDA);
  EXPECT_EQ(s.Text(4, 56, 11), "F3   Suchen");
  EXPECT_EQ(s.Text(10, 56, 15), "     Auswahl...");
  EXPECT_EQ(s.Text(11, 56, 14), "F4   Editieren");
  EXPECT_EQ(s.Text(14, 56, 16), "F5   Importieren");
  EXPECT_EQ(s.Text(15, 56, 16), "F6   Exportieren");
  EXPECT_EQ(s.Text(16, 56, 10), "F8   Purge");
  EXPECT_EQ(s.Text(17, 56, 14), "F9   Forwarden");
  EXPECT_EQ(s.Text(18, 56, 14), "F10  Speichern");
  EXPECT_EQ(s.Text(19, 56, 9), "ESC  Ende");
  EXPECT_EQ(s.Text(20, 56, 17), "     Zur\x81\x63knehmen");
  EXPECT_EQ(b.m.t.At(21, 55).ch, 0xC0);

  // F4 in the list edits the board's own list, in the detail view the current mail.
  b.m.t.console.PressScan(kScanF4);
  b.m.t.console.PressScan(kScanDown);
  b.m.t.console.Press(kEnter);
  b.m.t.console.PressScan(kScanF4);
  b.m.BrowseUntilKeysRunOut(DatabaseKind::kUserMail);
  ASSERT_EQ(b.m.t.runner.calls.size(), 2u);
  EXPECT_EQ(b.m.t.runner.calls[0].back(), ToHostPath("BOARDS\\DL1ABC\\LIST.QDV"));
  EXPECT_EQ(b.m.t.runner.calls[1].back(), ToHostPath("BOARDS\\DL1ABC\\1000001"));
  EXPECT_EQ(b.m.t.app.browser.detailMode, DetailMode::kDetail);
}

#ifndef _WIN32  // links and FIFOs are the POSIX hosts'
// A mail file's name comes from the list: a link planted there (to a file anywhere) or a
// FIFO (on which the editor would wait) is not handed to the editor, and the footer says why.
TEST(HandleKey, EditorIsNotStartedOnAMailFileThatIsALinkOrAFifo) {
  const struct {
    bool fifo;
    const char* notice;
  } kCases[] = {{false,
                 "Maildatei nicht ge\x94"
                 "ffnet: symbolischer Link"},
                {true,
                 "Maildatei nicht ge\x94"
                 "ffnet: keine Datei"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fifo ? "FIFO" : "link");
    MailBoard b;
    b.m.dir.Write("victim", "root:x:0:0\n");
    b.m.dir.MakeDir("BOARDS/DL1ABC");
    const std::string mail = b.m.dir.Host("BOARDS/DL1ABC/1000001");
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(mail.c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink(b.m.dir.Host("victim"), mail);
    }
    b.m.t.console.PressScan(kScanDown);
    b.m.t.console.Press(kEnter);  // the detail view of the first mail
    b.m.t.console.PressScan(kScanF4);
    b.m.BrowseUntilKeysRunOut(DatabaseKind::kUserMail);
    EXPECT_TRUE(b.m.t.runner.calls.empty());
    EXPECT_EQ(b.m.t.Row(24).substr(0, std::string(c.notice).size()), c.notice);
    EXPECT_EQ(b.m.dir.Read("victim"), "root:x:0:0\n");
  }
}
#endif

TEST(HandleKey, EditorThatCannotStartIsToldInTheFooter) {
  MailBoard b;
  testing::ScopedEnv visual{"VISUAL", ""};
  testing::ScopedEnv editor{"EDITOR", ""};
  b.m.t.runner.startable = false;
  b.m.t.console.PressScan(kScanF4);
  b.m.BrowseUntilKeysRunOut(DatabaseKind::kUserMail);
  // The editor, and on Windows its stand-in (notepad for EDIT).
  ASSERT_EQ(b.m.t.runner.calls.size(), 1u + StandInEditors(b.m.t.app.config.editorCommand).size());
  const std::string notice(EditorNotStartedText());
  EXPECT_EQ(b.m.t.Row(24).substr(0, notice.size()), notice);
}

TEST(HandleKey, EditorThatEndsWithAnErrorIsToldInTheFooter) {
  MailBoard b;
  b.m.t.runner.exitStatus = 1;
  b.m.t.console.PressScan(kScanF4);
  b.m.BrowseUntilKeysRunOut(DatabaseKind::kUserMail);
  ASSERT_EQ(b.m.t.runner.calls.size(), 1u);
  EXPECT_EQ(b.m.t.Row(24).substr(0, 37), "Der Editor endete mit Fehlerstatus 1.");
}

// F6 over a file of the same name: the question goes again with its answer, the list stays
// whole, and the footer says what was written where.
TEST(HandleKey, ExportAsksBeforeReplacingAndSaysWhereItWrote) {
  MailBoard b;
  b.m.dir.Write("BOARDS/DL1ABC/1000001", "DL1ABC < DL1AAA\r\n..\r\n..\r\nErste\r\n\r\nText");
  b.m.dir.Write("DL1ABC.1", "alt");
  b.m.t.console.PressScan(kScanDown);  // the first mail
  b.m.t.console.PressScan(kScanF6);
  b.m.t.console.PressScan(kScanUp);  // from Nein to Ja
  b.m.t.console.Press(kEnter);
  b.m.BrowseUntilKeysRunOut(DatabaseKind::kUserMail);
  EXPECT_EQ(b.m.dir.Read("DL1ABC.1"), "Text\r\n");
  EXPECT_EQ(
      b.m.t.Row(24),
      testing::Padded("Exportiert nach " + std::filesystem::current_path().string() + ": DL1ABC.1",
                      80, ' '));
  EXPECT_EQ(b.m.t.Row(21).find("ersetzen"), std::string::npos);  // the question is gone
  EXPECT_NE(b.m.t.Row(8).find("Dritte"), std::string::npos) << b.m.t.Row(8);
}

TEST(HandleKey, EditorKeyOpensNoPathFromTheList) {
  MailBoard b;
  // A damaged list line whose file name climbs out of the board.
  b.m.dir.Write("MB/temp/dpkr2.tmp",
                EntryRow("SUB") + MailRow("1\\..\\..", "DL1AAA", '>', "!0q", "Erste"));
  b.m.t.console.PressScan(kScanDown);
  b.m.t.console.Press(kEnter);
  b.m.t.console.PressScan(kScanF4);
  b.m.BrowseUntilKeysRunOut(DatabaseKind::kUserMail);
  EXPECT_EQ(b.m.t.app.browser.detailMode, DetailMode::kDetail);
  EXPECT_TRUE(b.m.t.runner.calls.empty());
}

TEST(HandleKey, EscStepsOutOfABoard) {
  MailBoard b;
  EnterPath(b.m.t.app.board, "\\TECH\\LINUX");
  b.m.t.app.browser.currentRecord = 4;
  b.m.t.console.PressScan(kScanInsert);
  b.m.t.console.Press(kEsc);
  EXPECT_EQ(b.m.Browse(DatabaseKind::kInfoMail), Next::RunMenuChoice);
  EXPECT_EQ(b.m.t.app.board.depth(), 1);
  EXPECT_EQ(b.m.t.app.board.subPath(), "\\TECH");
  EXPECT_EQ(b.m.t.app.browser.currentRecord, 0);
  EXPECT_EQ(b.m.t.app.browser.topRecord, 0);
  EXPECT_EQ(b.m.dir.Read("MB/temp/dpkr2.tmp"), MailBoard::Rows());
}

TEST(HandleKey, ReturnStepsIntoABoardButNotIntoNotAvailable) {
  Mailbox m;
  PlaceLevel(m.t.app.board, "INFO", "\\TECH");
  ChangeFound(m.t.app.board, [](LevelFound& found) { found.lineCount = 2; });
  m.dir.Write("MB/temp/dpkr2.tmp", EntryRow("LINUX") + NotAvailableRow());
  m.t.console.PressScan(kScanDown);
  m.t.console.Press(kEnter);
  m.BrowseUntilKeysRunOut(DatabaseKind::kInfoMail);
  EXPECT_EQ(m.t.app.board.depth(), 1);
  EXPECT_EQ(m.t.app.browser.detailMode, DetailMode::kList);

  m.t.console.PressScan(kScanUp);
  m.t.console.Press(kEnter);
  EXPECT_EQ(m.Browse(DatabaseKind::kInfoMail), Next::RunMenuChoice);
  EXPECT_EQ(m.t.app.board.depth(), 2);
  EXPECT_EQ(m.t.app.board.subPath(), "\\TECH\\LINUX");
  EXPECT_EQ(m.t.app.board.enteredName(), "LINUX");
  EXPECT_EQ(m.t.app.browser.currentRecord, 0);

  // The deepest level of the info-mail tree: Return on an entry row stays.
  m.t.console.Press(kEnter);
  m.BrowseUntilKeysRunOut(DatabaseKind::kInfoMail);
  EXPECT_EQ(m.t.app.board.depth(), 2);
  EXPECT_EQ(m.t.app.board.subPath(), "\\TECH\\LINUX");
}

TEST(HandleKey, TopLevelOfTheUserMailTree) {
  Mailbox m;
  PlaceLevel(m.t.app.board, "BOARDS");
  ChangeFound(m.t.app.board, [](LevelFound& found) { found.lineCount = 2; });
  const std::string rows = EntryRow("DL1ABC") + EntryRow("DL2XYZ");
  m.dir.Write("MB/temp/dpkr2.tmp", rows);
  // No menu and no function at the top: Space, Delete and F10 only redraw.
  m.t.console.PressScan(kScanDown);
  m.t.console.Press(' ');
  m.t.console.PressScan(kScanDelete);
  m.t.console.PressScan(kScanF10);
  m.BrowseUntilKeysRunOut(DatabaseKind::kUserMail);
  EXPECT_NE(m.t.At(5, 55).ch, 0xDA);
  EXPECT_EQ(m.dir.Read("MB/temp/dpkr2.tmp"), rows);
  EXPECT_EQ(m.t.Row(6).substr(0, 12), "     3      ");
  EXPECT_EQ(m.t.Row(6).substr(65, 9), "DL2XYZ   ");

  m.t.console.Press(kEnter);
  EXPECT_EQ(m.Browse(DatabaseKind::kUserMail), Next::RunMenuChoice);
  EXPECT_EQ(m.t.app.board.depth(), 1);
  EXPECT_EQ(m.t.app.board.subPath(), "\\DL2XYZ");
  EXPECT_EQ(m.t.app.board.enteredName(), "DL2XYZ");
}

// Inside the trigger file of a user-mail neighbour: two rows and their link records.
struct TriggerFile {
  Mailbox m;
  TriggerFile() {
    PlaceLevel(m.t.app.board, "MB\\FWD", "\\U_DB0ABC");
    m.dir.MakeDir("MB/FWD");
    ChangeFound(m.t.app.board, [](LevelFound& found) {
      found.triggerKind = "U";
      found.linkListOpen = true;
      found.mailFilePaths = {"USER\\DL1ZZZ\\1000001", "USER\\DL1ZZZ\\1000002"};
    });
    m.dir.Write("MB/temp/dpkr2.tmp", MailRow("1000001", "DL1AAA", '>', "!0q", "Erste") +
                                         MailRow("1000002", "DL1BBB", '>', "!!+", "Zweite"));
    std::string links;
    for (const char* number : {"7", "9"}) {
      std::string link(32, '\0');
      Place(link, 0, number);
      Place(link, 30, "\r\n");
      links += link;
    }
    m.dir.Write("MB/temp/dpkr4.tmp", links);
  }
};

TEST(HandleKey, TriggerFileMenuEditorAndDelete) {
  TriggerFile f;
  f.m.t.console.Press(' ');
  f.m.BrowseUntilKeysRunOut(DatabaseKind::kTriggers);
  const Screen& s = f.m.t.console.screen();
  EXPECT_EQ(f.m.t.At(5, 55).ch, 0xDA);
  EXPECT_EQ(s.Text(12, 56, 15), "     Auswahl...");
  EXPECT_EQ(s.Text(13, 56, 14), "F4   Editieren");
  EXPECT_EQ(s.Text(16, 56, 14), "F10  Speichern");
  EXPECT_EQ(s.Text(17, 56, 9), "ESC  Ende");
  EXPECT_EQ(s.Text(18, 56, 17), "     Zur\x81\x63knehmen");
  EXPECT_EQ(f.m.t.At(19, 55).ch, 0xC0);

  f.m.t.console.PressScan(kScanF4);  // the trigger file itself
  f.m.t.console.PressScan(kScanDown);
  f.m.t.console.Press(kEnter);       // the detail view of the second row
  f.m.t.console.PressScan(kScanF4);  // the mail's own file
  f.m.t.console.Press(kEsc);
  f.m.t.console.PressScan(kScanDelete);
  f.m.BrowseUntilKeysRunOut(DatabaseKind::kTriggers);
  ASSERT_EQ(f.m.t.runner.calls.size(), 2u);
  EXPECT_EQ(f.m.t.runner.calls[0].back(), ToHostPath("MB\\FWD\\U_DB0ABC.QDV"));
  EXPECT_EQ(f.m.t.runner.calls[1].back(), ToHostPath("USER\\DL1ZZZ\\1000002"));
  const std::string rows = f.m.dir.Read("MB/temp/dpkr2.tmp");
  EXPECT_EQ(rows.substr(128, 14), std::string(14, '\0'));
  EXPECT_EQ(rows.substr(0, 14), "1000001<DL1AAA");
  EXPECT_EQ(f.m.t.Row(5).substr(0, 12), "7    DL1AAA ");
}

// An erased trigger row weighs nothing; unmarking it takes away the size it was marked with.
TEST(HandleKey, UnmarkingAnErasedTriggerRowTakesAwayWhatMarkingAdded) {
  struct Case {
    int unmarked;  // rows unmarked after both were marked (2000 and 10 bytes) and erased
    bool markFirstAgain;
    const char* footer;
  } cases[] = {
      {0, false, "Markiert: 2 ( 2010 Bytes)  "},
      {1, false, "Markiert: 1 ( 10 Bytes)    "},
      // Marked again once erased, a row adds what it weighs now.
      {2, true, "Markiert: 1 ( 0 Bytes)     "},
  };
  for (const Case& c : cases) {
    TriggerFile f;
    f.m.t.console.PressScan(kScanInsert);
    f.m.t.console.PressScan(kScanInsert);
    f.m.t.console.PressScan(kScanDelete);
    f.m.t.console.PressScan(kScanHome);
    for (int i = 0; i < c.unmarked; ++i) f.m.t.console.PressScan(kScanInsert);
    if (c.markFirstAgain) {
      f.m.t.console.PressScan(kScanHome);
      f.m.t.console.PressScan(kScanInsert);
    }
    f.m.BrowseUntilKeysRunOut(DatabaseKind::kTriggers);
    EXPECT_EQ(f.m.dir.Read("MB/temp/dpkr2.tmp").substr(128, 7), std::string(7, '\0'));
    EXPECT_EQ(f.m.t.Row(21).substr(0, 27), c.footer) << c.unmarked;
  }
}

TEST(HandleKey, SavingATriggerFileScansItAgain) {
  TriggerFile f;
  f.m.t.console.PressScan(kScanDelete);
  f.m.t.console.PressScan(kScanF10);
  EXPECT_EQ(f.m.Browse(DatabaseKind::kTriggers), Next::RunMenuChoice);
  EXPECT_EQ(f.m.t.app.board.depth(), 1);
  // Told once the file is shown again.
  EXPECT_EQ(f.m.t.app.browser.savedNotice, "Gespeichert: 0 ge\x84ndert, 1 gel\x94scht");
}

TEST(HandleKey, TriggerFileListStepsInAndOut) {
  Mailbox m;
  PlaceLevel(m.t.app.board, "MB\\FWD");
  ChangeFound(m.t.app.board, [](LevelFound& found) { found.lineCount = 1; });
  m.dir.Write("MB/temp/dpkr2.tmp", EntryRow("U_DB0ABC"));
  m.t.console.Press(kEnter);
  EXPECT_EQ(m.Browse(DatabaseKind::kTriggers), Next::RunMenuChoice);
  EXPECT_EQ(m.t.app.board.depth(), 1);
  EXPECT_EQ(m.t.app.board.subPath(), "\\U_DB0ABC");
  EXPECT_EQ(m.t.app.board.enteredName(), "U_DB0ABC");

  // Leaving from the top of the list deletes the work list and ends at the main screen.
  m.t.app.board.StartAtTop();
  m.t.console.Press(kEsc);
  EXPECT_EQ(m.Browse(DatabaseKind::kTriggers), Next::MainScreen);
  EXPECT_FALSE(m.dir.Exists("MB/temp/dpkr2.tmp"));
}

}  // namespace
}  // namespace dk
