// Saving a trigger file while the mailbox's forwarder works on it: the browser on the
// virtual console over a real trigger file, the test playing the forwarder between keys.
#include <gtest/gtest.h>

#include "app/browse_menu_choice.h"
#include "boards/board_scan.h"
#include "boards/trigger_file.h"
#include "browser/browser.h"
#include "browser/load_database.h"
#include "db/database.h"
#include "platform/virtual_console.h"
#include "support/board_tree.h"
#include "support/mailbox_writes.h"

namespace dk {
namespace {

using testing::AppendBytes;
using testing::BoardTree;
using testing::ListLine;

ListLine MailNo(int i) {
  ListLine m;
  m.fileName = std::to_string(1000000 + i);
  m.bid = m.fileName + "DB0XY";
  m.to = "QA1AAA";
  return m;
}

// The trigger line of mail i: board, "/", file, the size.
std::string LineOf(int i) {
  return "QA1AAA/" + std::to_string(1000000 + i) + " 100";
}

// The user-mail trigger file of QB0BOX with the lines of mails 1 to 3, open in the browser.
struct LiveTrigger : BoardTree {
  BrowserSession state = SessionOf(app);
  const std::string file = "BOX/FWD/U_QB0BOX.QDV";

  LiveTrigger() {
    dir.Write("BOX/USER/QA1AAA/LIST.QDV", Lines({MailNo(1), MailNo(2), MailNo(3), MailNo(4)}));
    dir.Write(file, LineOf(1) + "\r\n" + LineOf(2) + "\r\n" + LineOf(3) + "\r\n");
    Level(DatabaseKind::kTriggers, "\\U_QB0BOX");
    BoardScan(app.console, app.config, app.init, app.board, ChosenDatabase(app));
    EXPECT_TRUE(LoadDatabase(app.console, app.config, app.board, ChosenDatabase(app),
                             app.footerNotice, state.db));
    state.ResetMarks(state.db.recordCount);
  }
  // The file read again and opened, as the browser goes on after a save.
  void Reopen() {
    BoardScan(app.console, app.config, app.init, app.board, ChosenDatabase(app));
    EXPECT_TRUE(LoadDatabase(app.console, app.config, app.board, ChosenDatabase(app),
                             app.footerNotice, state.db));
  }
  // Row n's size, as the sysop edits it (the trigger line carries it).
  void SetSize(std::int64_t n, const std::string& sizeChars) {
    ASSERT_TRUE(state.db.ReadRecord(n));
    state.db.record.replace(57, 3, sizeChars);
    ASSERT_TRUE(state.db.WriteRecord(n));
  }
  std::optional<Next> Run() {
    try {
      return RunBrowser(state);
    } catch (const ScriptUsedUp&) {
      return std::nullopt;
    }
  }
};

TEST(TriggerMergeScenario, TheForwardersRemovalAndAppendStayBesideTheSysopsDeletion) {
  LiveTrigger f;
  f.t.console.PressScan(kScanDown);
  f.t.console.PressScan(kScanDelete);  // the sysop deletes the line of mail 2
  EXPECT_EQ(f.Run(), std::nullopt);
  // The forwarder has sent mail 1 and queues mail 4.
  ASSERT_TRUE(AppendBytes(f.dir.Host(f.file), LineOf(4) + "\r\n"));
  f.dir.Write(f.file, LineOf(2) + "\r\n" + LineOf(3) + "\r\n" + LineOf(4) + "\r\n");
  f.t.console.PressScan(kScanF10);
  EXPECT_EQ(f.Run(), Next::RunMenuChoice);  // the file is read again
  EXPECT_EQ(f.dir.Read(f.file), LineOf(3) + "\r\n" + LineOf(4) + "\r\n");
}

TEST(TriggerMergeScenario, AnUnchangedFileIsWrittenFromItsRows) {
  LiveTrigger f;
  f.t.console.PressScan(kScanDelete);
  f.t.console.PressScan(kScanF10);
  EXPECT_EQ(f.Run(), Next::RunMenuChoice);
  EXPECT_EQ(f.dir.Read(f.file), LineOf(2) + "\r\n" + LineOf(3) + "\r\n");
}

// A change of a row (here its size, as the trigger line carries it) whose line the forwarder
// removed: the mail has gone out, the change is dropped and the sysop told.
TEST(TriggerMergeScenario, AChangeOfALineTheForwarderRemovedIsDroppedAndTold) {
  LiveTrigger f;
  Database& db = f.state.db;
  for (std::int64_t n : {1, 3}) {
    ASSERT_TRUE(db.ReadRecord(n));
    db.record.replace(57, 3, "!!\xE5");  // 196 bytes
    ASSERT_TRUE(db.WriteRecord(n));
  }
  f.dir.Write(f.file, LineOf(2) + "\r\n" + LineOf(3) + "\r\n" + LineOf(4) + "\r\n");
  f.t.console.PressScan(kScanF10);
  EXPECT_EQ(f.Run(), std::nullopt);  // the notice waits for a key
  EXPECT_EQ(f.t.Row(24).substr(0, 57), "Nicht gespeichert, Mail schon geforwardet: QA1AAA/1000001");
  EXPECT_EQ(f.dir.Read(f.file), LineOf(2) + "\r\n" + "QA1AAA/1000003 196\r\n" + LineOf(4) + "\r\n");
}

// The sysop deletes the line of mail 2 while the forwarder rewrites it: the forwarder's
// line stays, and the sysop is told.
TEST(TriggerMergeScenario, ALineTheSysopDeletedAndTheForwarderChangedStaysAndIsTold) {
  LiveTrigger f;
  f.t.console.PressScan(kScanDown);
  f.t.console.PressScan(kScanDelete);
  EXPECT_EQ(f.Run(), std::nullopt);
  f.dir.Write(f.file, LineOf(1) + "\r\n" + "QA1AAA/1000002 100 QB1BOX\r\n" + LineOf(3) + "\r\n");
  f.t.console.PressScan(kScanF10);
  EXPECT_EQ(f.Run(), std::nullopt);  // the notice waits for a key
  EXPECT_EQ(f.t.Row(24).substr(0, 59),
            "Nicht gespeichert, von der Mailbox ge\x84ndert: QA1AAA/1000002");
  EXPECT_EQ(f.dir.Read(f.file),
            LineOf(1) + "\r\n" + "QA1AAA/1000002 100 QB1BOX\r\n" + LineOf(3) + "\r\n");
}

// A second save in the same trigger file starts from what the first one wrote: the line
// the first save wrote stays as written (its row shows the list's size again, but the sysop
// did not change it since), and the next change goes in beside it.
TEST(TriggerMergeScenario, ASecondSaveStartsFromTheFirst) {
  LiveTrigger f;
  f.SetSize(1, "!!\xE5");  // 196 bytes
  f.t.console.PressScan(kScanF10);
  EXPECT_EQ(f.Run(), Next::RunMenuChoice);
  EXPECT_EQ(f.dir.Read(f.file), "QA1AAA/1000001 196\r\n" + LineOf(2) + "\r\n" + LineOf(3) + "\r\n");
  f.Reopen();
  f.SetSize(2, "!!\xE5");
  f.t.console.PressScan(kScanF10);
  EXPECT_EQ(f.Run(), Next::RunMenuChoice);
  EXPECT_EQ(f.dir.Read(f.file),
            "QA1AAA/1000001 196\r\nQA1AAA/1000002 196\r\n" + LineOf(3) + "\r\n");
  EXPECT_EQ(f.t.Row(24).find("Nicht gespeichert"), std::string::npos);
}

// The forwarder queues mail 5 before the mailbox has listed it: F10 without a change has
// nothing to save, leaves the file alone and reads it again, and a save of a change keeps
// the line.
TEST(TriggerMergeScenario, ALineWhoseMailIsNotListedYetStays) {
  LiveTrigger f;
  ASSERT_TRUE(AppendBytes(f.dir.Host(f.file), LineOf(5) + "\r\n"));
  f.Reopen();
  ASSERT_EQ(f.state.db.recordCount, 3);
  f.t.console.PressScan(kScanF10);
  EXPECT_EQ(f.Run(), Next::RunMenuChoice);
  EXPECT_EQ(f.state.savedNotice(), "Nichts zu speichern");
  const std::string all =
      LineOf(1) + "\r\n" + LineOf(2) + "\r\n" + LineOf(3) + "\r\n" + LineOf(5) + "\r\n";
  EXPECT_EQ(f.dir.Read(f.file), all);
  f.Reopen();
  f.t.console.PressScan(kScanDelete);
  f.t.console.PressScan(kScanF10);
  EXPECT_EQ(f.Run(), Next::RunMenuChoice);
  EXPECT_EQ(f.dir.Read(f.file), all.substr(LineOf(1).size() + 2));
}

}  // namespace
}  // namespace dk
