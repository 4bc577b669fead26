// Saving a board while the mailbox writes its list: the browser on the virtual console over
// a real board, the test playing the mailbox between two keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/browse_menu_choice.h"
#include "boards/board_scan.h"
#include "boards/board_tree.h"
#include "browser/browser.h"
#include "db/database.h"
#include "platform/fault_injection.h"
#include "platform/virtual_console.h"
#include "support/mailbox_writes.h"

namespace dk {
namespace {

using testing::AppendBytes;
using testing::BoardTree;
using testing::Mail;

Mail MailNo(int i, char state = '>') {
  Mail m;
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

  LiveBoard() {
    dir.Write(board + "LIST.QDV", Lines({MailNo(1), MailNo(2), MailNo(3)}));
    for (int i = 1; i <= 3; ++i) dir.Write(board + MailNo(i).fileName, MailFileOf(i));
    Level(kUserMail, "\\DL1ABC");
    BoardScan(app.console, app.config, app.init, app.board, ChosenDatabase(app));
    EXPECT_TRUE(OpenDatabase(app.console, app.config, app.board, ChosenDatabase(app),
                             app.footerNotice, state.db));
    state.markTable.assign(static_cast<std::size_t>(state.db.recordCount + 2), false);
  }
  std::optional<Next> Run() {
    try {
      return RunBrowser(state);
    } catch (const ScriptUsedUp&) {
      return std::nullopt;
    }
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
  ASSERT_TRUE(AppendBytes(b.Host("LIST.QDV"), MailNo(4).Line()));
  b.t.console.PressScan(kScanF10);
  EXPECT_EQ(b.Run(), std::nullopt);

  EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), MailNo(2, 'E'), MailNo(3), MailNo(4)}));
  for (int i : {1, 3, 4}) EXPECT_EQ(b.MailFile(i), MailFileOf(i)) << i;  // none rewritten
  EXPECT_NE(b.MailFile(2), MailFileOf(2));  // the changed row's header is written
  EXPECT_EQ(b.MailFile(2).substr(b.MailFile(2).find("\r\n")), MailFileOf(2).substr(38));
  EXPECT_EQ(b.t.Row(24).substr(0, 59),
            "Gespeichert, mit den \x8Enderungen der Mailbox zusammengef\x81hrt");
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
  ASSERT_TRUE(AppendBytes(b.Host("LIST.QDV"), MailNo(4).Line()));
  b.t.console.PressScan(kScanF8);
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
    played = AppendBytes(b.Host("LIST.QDV"), MailNo(4).Line());
  });
  b.t.console.PressScan(kScanF8);
  const std::optional<Next> next = b.Run();
  ResetFileChanges();
  EXPECT_TRUE(played);
  EXPECT_EQ(next, Next::RunMenuChoice);
  EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), MailNo(3), MailNo(4)}));
  EXPECT_FALSE(b.dir.Exists(b.board + MailNo(2).fileName));
  EXPECT_EQ(b.MailFile(4), MailFileOf(4));
}

}  // namespace
}  // namespace dk
