// Saving a trigger file while the mailbox's forwarder works on it: the browser on the
// virtual console over a real trigger file, the test playing the forwarder between keys.
#include <gtest/gtest.h>

#include "db/database.h"
#include "support/live_trigger.h"
#include "support/mailbox_writes.h"

namespace dk {
namespace {

using testing::AppendBytes;
using testing::LineOf;
using testing::LiveTrigger;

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
