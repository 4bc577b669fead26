// The screen takes the lock of the mailbox file it opens for editing; a file another
// DepotKeeper holds is not opened: the main screen tells so, and no working file is made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "app/mailbox_init.h"
#include "app/main_screen.h"
#include "app/tool_config.h"
#include "platform/keys.h"
#include "platform/lock_file.h"
#include "support/sound_mailbox.h"
#include "support/test_app.h"

namespace dk {
namespace {

struct Opening {
  MainItem choice;
  std::vector<std::string> levels;
  std::string edited;       // the mailbox file, as the screen names it
  std::string workingFile;  // what an opening would make
};

TEST(EditingLock, AFileAnotherDepotKeeperHoldsIsNotOpened) {
  const std::vector<Opening> openings = {
      {MainItem::kUsers, {}, "BOX\\users.qdv", "BOX/2users.qdv"},
      {MainItem::kBoxes, {}, "BOX\\hadr2.qdv", "BOX/2hadr2.qdv"},
      {MainItem::kBids, {}, "BOX\\bids2.qdv", "BOX/2bids2.qdv"},
      {MainItem::kUserMail, {"QA1ABC"}, "BOX\\USER\\QA1ABC\\LIST.QDV", "BOX/temp/dpkr2.tmp"},
      {MainItem::kInfoMail,
       {"TECH", "LINUX"},
       "BOX\\INFO\\TECH\\LINUX\\LIST.QDV",
       "BOX/temp/dpkr2.tmp"},
      {MainItem::kTriggers, {"U_QB0BOX"}, "BOX\\FWD\\U_QB0BOX.QDV", "BOX/temp/dpkr4.tmp"},
  };
  for (const Opening& o : openings) {
    SCOPED_TRACE(o.edited);
    testing::SoundMailbox box;
    // The other DepotKeeper, here in this process: its lock names a running process.
    FileLock other;
    std::string err;
    ASSERT_TRUE(other.Take(o.edited, &err)) << err;
    testing::TestApp t;
    ReadToolConfig(t.app.config);
    ReadMailboxInit(t.app.config, t.app.init);
    t.app.mainMenuChoice = o.choice;
    for (const std::string& level : o.levels) t.app.board.Enter(level);
    EXPECT_EQ(RunMenuChoice(t.app), Next::MainScreen);
    EXPECT_EQ(t.app.footerNotice, o.edited + " in Arbeit bei einem anderen DepotKeeper (Prozess " +
                                      std::to_string(::getpid()) + ")");
    EXPECT_FALSE(box.dir.Exists(o.workingFile));
    EXPECT_EQ(t.app.board.depth(), 0);  // the tree starts at its top again
    // Once the other one is done, the file opens; the screen's lock goes with the opening.
    other.Release();
    testing::TestApp again;
    ReadToolConfig(again.app.config);
    ReadMailboxInit(again.app.config, again.app.init);
    again.app.mainMenuChoice = o.choice;
    for (const std::string& level : o.levels) again.app.board.Enter(level);
    EXPECT_THROW(RunMenuChoice(again.app), ScriptUsedUp);  // waits in the browser
    EXPECT_EQ(again.app.footerNotice, "");
    EXPECT_TRUE(box.dir.Exists(o.workingFile));
    std::string lock = LockFileName(o.edited);
    std::replace(lock.begin(), lock.end(), '\\', '/');
    EXPECT_FALSE(box.dir.Exists(lock)) << lock;
  }
}

}  // namespace
}  // namespace dk
