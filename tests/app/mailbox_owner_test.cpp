// DPKR.CFG across the start as root: judged, read and held open before the tool takes the
// mailbox owner's identity, so the settings dialog can still read and save it afterwards;
// and the dialog's mailbox path, which stays with the user the tool works as.
// The switch cannot be undone: every start as root runs in a child.
#include "app/mailbox_owner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/config_dialog.h"
#include "app/tool_config.h"
#include "platform/fault_injection.h"
#include "platform/held_file.h"
#include "platform/no_screen_console.h"
#include "platform/process.h"
#include "support/other_identity.h"
#include "support/run_binary.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk {
namespace {

using testing::InChild;
using testing::TempDir;

constexpr const char* kSettings = "QDVPATH BOX\\\r\nEDITOR  vi\r\nDOS     2 \r\nSAVE    0 \r\n";

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

struct MailboxOwnerStart : ::testing::Test {
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: the tool takes another identity as root";
    dir.Write("DPKR.CFG", kSettings);
    ::chmod(dir.Host("DPKR.CFG").c_str(), 0600);
    dir.MakeDir("BOX");
  }
  TempDir dir;
  testing::Account daemon = testing::Daemon();
};

// Root's DPKR.CFG, readable by root alone: the mailbox's owner could neither read nor
// replace it, yet "Laden" and "Speichern" work through the descriptor opened before.
TEST_F(MailboxOwnerStart, SettingsDialogReadsAndSavesDpkrCfgAfterTheSwitch) {
  testing::ChownTree(dir.Host("BOX"), daemon.uid, daemon.gid);
  const ino_t inode = StatOf(dir.Host("DPKR.CFG")).st_ino;
  EXPECT_EQ(
      InChild([&] {
        ToolConfig config;
        HeldFile held;
        const OwnerStart start = StartOnMailbox(config, held);
        if (!start.refusal.empty() || start.identity != daemon.name || ::geteuid() != daemon.uid)
          return false;
        ToolConfig loaded;
        ReadToolConfig(loaded, held);
        loaded.editorCommand = "NANO";
        loaded.autosave = 1;
        // By name the mailbox's owner may not write it.
        return loaded.mailboxPath == "BOX\\" && loaded.hostOs == 2 && !WriteToolConfig(loaded) &&
               WriteToolConfig(loaded, held);
      }),
      0);
  EXPECT_EQ(dir.Read("DPKR.CFG"), "QDVPATH BOX\\\r\nEDITOR  NANO\r\nDOS     2 \r\nSAVE    1 \r\n");
  const struct stat st = StatOf(dir.Host("DPKR.CFG"));
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// The editor runs as the mailbox's user: the descriptor of root's DPKR.CFG must not pass to
// it, or that user could rewrite root's settings through it.
TEST_F(MailboxOwnerStart, HeldDpkrCfgDoesNotPassToTheEditor) {
  testing::ChownTree(dir.Host("BOX"), daemon.uid, daemon.gid);
  EXPECT_EQ(InChild([&] {
              ToolConfig config;
              HeldFile held;
              if (StartOnMailbox(config, held).identity != daemon.name || !held.is_open())
                return false;
              NoScreenConsole console;
              SystemProgramRunner runner(console);
              return runner.Run({"sh", "-c", "ls -l /proc/self/fd/ > BOX/fds"}).started;
            }),
            0);
  const std::string fds = dir.Read("BOX/fds");
  EXPECT_NE(fds.find("/proc/"), std::string::npos) << fds;  // the listing's own descriptor
  EXPECT_EQ(fds.find("DPKR.CFG"), std::string::npos) << fds;
}

// A shorter text leaves no tail of the old one behind.
TEST_F(MailboxOwnerStart, RewriteThroughTheDescriptorCutsTheOldTextOff) {
  HeldFile held;
  std::string err;
  ASSERT_TRUE(held.Open("DPKR.CFG", &err)) << err;
  ASSERT_TRUE(held.Rewrite("QDVPATH X\r\n"));
  EXPECT_EQ(dir.Read("DPKR.CFG"), "QDVPATH X\r\n");
}

// On a full disk at each step the settings are whole, the old ones or the new ones: the room
// is taken before the first byte is overwritten. Only the last step, the flush, fails
// after the new text is in place; a save told as done is the new text.
TEST_F(MailboxOwnerStart, RewriteOnAFullDiskLeavesTheSettingsWhole) {
  HeldFile held;
  std::string err;
  ASSERT_TRUE(held.Open("DPKR.CFG", &err)) << err;
  const std::string longer = std::string(kSettings) + "QDVPATH " + std::string(5000, 'X') + "\r\n";
  std::vector<bool> saved;
  for (std::int64_t change = 1; change <= 5; ++change) {
    SCOPED_TRACE("full from change " + std::to_string(change));
    ResetFileChanges();
    FailWritesFromFileChange(change);
    saved.push_back(held.Rewrite(longer));
    const std::string now = dir.Read("DPKR.CFG");
    EXPECT_TRUE(now == kSettings || now == longer);
    if (saved.back()) {
      EXPECT_EQ(now, longer);
    }
    if (change == 1) {
      EXPECT_EQ(now, kSettings);
    }
    ResetFileChanges();
    ASSERT_TRUE(held.Rewrite(kSettings));
  }
  EXPECT_EQ(saved, (std::vector<bool>{false, false, false, false, true}));
}

// Root on root's mailbox keeps root's rights and saves DPKR.CFG by name, in the usual replace.
TEST_F(MailboxOwnerStart, RootsMailboxKeepsRootAndHoldsNothing) {
  EXPECT_EQ(InChild([&] {
              ToolConfig config;
              HeldFile held;
              const OwnerStart start = StartOnMailbox(config, held);
              return start.refusal.empty() && start.identity.empty() && ::geteuid() == 0 &&
                     !held.is_open() && config.editorCommand == "vi";
            }),
            0);
}

// Nothing that is no regular file is opened: a FIFO would hang the start, a link could lead
// to a file of another user's choice.
TEST_F(MailboxOwnerStart, ConfigThatIsNoFileIsRefusedWithoutBeingOpened) {
  std::filesystem::remove(dir.Host("DPKR.CFG"));
  ASSERT_EQ(::mkfifo(dir.Host("DPKR.CFG").c_str(), 0600), 0);
  EXPECT_EQ(InChild([&] {
              ToolConfig config;
              HeldFile held;
              return StartOnMailbox(config, held).refusal ==
                     "DPKR.CFG als root nicht benutzt: keine Datei";
            }),
            0);
  std::filesystem::remove(dir.Host("DPKR.CFG"));
  EXPECT_EQ(InChild([&] {
              ToolConfig config;
              HeldFile held;
              const OwnerStart start = StartOnMailbox(config, held);
              return start.refusal.empty() && config.editorCommand == "EDIT" && !held.is_open();
            }),
            0)
      << "no DPKR.CFG at all: the defaults";
}

// The settings dialog of a tool started as root, with drive C: in the test's directory.
struct MailboxOwnerDialog : ::testing::Test {
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a directory to another user";
  }
  void ChooseItem(int item) {
    for (int i = 1; i < item; ++i) t.console.PressScan(kScanDown);
    t.console.Press(kEnter);
  }
  TempDir dir;
  testing::ScopedEnv drive{"DPKR_DRIVE_C", dir.path()};
  testing::TestApp t;
};

// Started as root, the tool works with one user's rights for the whole run: a mailbox of
// another owner, typed or loaded, is refused and the path stays; a mailbox of the user it
// works as, or a path to nothing yet, is taken.
TEST_F(MailboxOwnerDialog, AsRootAPathToAnotherOwnersMailboxIsRefused) {
  dir.MakeDir("THEIRS");
  dir.MakeDir("MINE");
  ASSERT_EQ(::chown(dir.Host("THEIRS").c_str(), 65534, 65534), 0);
  t.app.startedAsRoot = true;
  t.app.config.mailboxPath = "C:\\MINE\\";
  const std::string notice =
      "Mailboxpfad nicht \x81"
      "bernommen: C:\\THEIRS\\ geh\x94rt nobody statt root";
  ChooseItem(1);
  t.console.Type("c:\\theirs");  // over the old path from its first column
  t.console.Press(kEnter);
  t.console.Press(kEsc);
  ConfigDialog(t.app);
  EXPECT_EQ(t.app.config.mailboxPath, "C:\\MINE\\");
  EXPECT_EQ(t.Row(23).substr(0, notice.size()), notice);

  dir.Write("DPKR.CFG", "QDVPATH C:\\THEIRS\\\r\nEDITOR  vi\r\n");
  ChooseItem(5);
  t.console.Press(kEsc);
  ConfigDialog(t.app);
  EXPECT_EQ(t.app.config.mailboxPath, "C:\\MINE\\");
  EXPECT_EQ(t.app.config.editorCommand, "vi");

  for (const char* path : {"C:\\MINE\\", "C:\\NEW\\"}) {
    dir.Write("DPKR.CFG", std::string("QDVPATH ") + path + "\r\n");
    t.app.config.mailboxPath = "C:\\";
    ChooseItem(5);
    t.console.Press(kEsc);
    ConfigDialog(t.app);
    EXPECT_EQ(t.app.config.mailboxPath, path);
  }
}

// Not started as root, the kernel guards the mailbox: any path is taken.
TEST_F(MailboxOwnerDialog, NotAsRootAnyPathIsTaken) {
  dir.MakeDir("THEIRS");
  ASSERT_EQ(::chown(dir.Host("THEIRS").c_str(), 65534, 65534), 0);
  ChooseItem(1);
  t.console.Type("c:\\theirs");
  t.console.Press(kEnter);
  t.console.Press(kEsc);
  ConfigDialog(t.app);
  EXPECT_EQ(t.app.config.mailboxPath, "C:\\THEIRS\\");
}

// Where the sysop reads how the tool behaves before he starts it as root.
TEST(MailboxOwner, HelpAndManPageSayWhoseRightsTheToolTakes) {
  TempDir dir;
  const testing::ProgramResult help = testing::RunDepotKeeper({"--help"});
  EXPECT_NE(help.out.find("Als root gestartet, arbeitet depotkeeper mit den Rechten des "
                          "Eigent\xC3\xBCmers des\nMailbox-Verzeichnisses"),
            std::string::npos)
      << help.out;
  std::ifstream page(DK_SOURCE_DIR "/doc/depotkeeper.1.in");
  std::stringstream text;
  text << page.rdbuf();
  EXPECT_NE(text.str().find(".SH RUNNING AS ROOT"), std::string::npos);
}

}  // namespace
}  // namespace dk
