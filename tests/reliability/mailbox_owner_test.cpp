// The real binary started as root on a mailbox of another user (daemon): it works with the
// mailbox owner's rights, so the kernel refuses a write through a link the mailbox's user
// planted and new files are his; it trusts DPKR.CFG only when root or the mailbox owner
// alone could have written it; it stops before touching anything when it cannot take the
// identity; and check names the files the mailbox's user cannot replace.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/other_identity.h"
#include "support/run_binary.h"
#include "support/sound_mailbox.h"
#include "support/tmux_session.h"

namespace dk {
namespace {

namespace fs = std::filesystem;

using testing::Account;
using testing::FileTree;
using testing::ProgramResult;
using testing::ReadFileTree;
using testing::RunDepotKeeper;
using testing::SoundMailbox;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// The sound mailbox, its tree the mailbox user's, DPKR.CFG and the directory above root's.
struct OwnedMailbox : ::testing::Test {
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: the tool takes another identity as root";
    testing::ChownTree(box.dir.Host("BOX"), daemon.uid, daemon.gid);
  }
  std::string Host(const std::string& relative) const { return box.dir.Host(relative); }

  SoundMailbox box;
  Account daemon = testing::Daemon();
};

// Planted by the mailbox's user: the board's list a link to a file of root's outside the
// tree, which looks like a list with an erased mail. Root would replace it; the mailbox's
// user may not make a file beside it.
TEST_F(OwnedMailbox, PurgeDoesNotWriteThroughALinkToRootsFile) {
  box.user2.state = 'E';
  const std::string victim = box.user1.Bytes() + box.user2.Bytes();
  box.dir.Write("victim", victim);
  const std::string list = Host(std::string(SoundMailbox::kUserBoard) + "LIST.QDV");
  fs::remove(list);
  fs::create_symlink(Host("victim"), list);
  ASSERT_EQ(::lchown(list.c_str(), daemon.uid, daemon.gid), 0);
  const ino_t inode = StatOf(Host("victim")).st_ino;

  const ProgramResult result = RunDepotKeeper({"purge", "QA1ABC"});
  EXPECT_EQ(result.status, 1) << result.out;
  EXPECT_NE(result.err.find("LIST.QDV nicht geschrieben"), std::string::npos) << result.err;
  EXPECT_EQ(box.dir.Read("victim"), victim);
  EXPECT_EQ(StatOf(Host("victim")).st_ino, inode);
  EXPECT_TRUE(box.dir.Exists("BOX/USER/QA1ABC/1000002"));
  for (const auto& entry : fs::directory_iterator(box.dir.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".victim")) << entry.path();
}

// The append opens its source with root's rights and makes the target with its directory
// owner's: the new file is his.
// The source may lie where the mailbox's user cannot even look (root's own directory).
TEST_F(OwnedMailbox, AppendMakesTheNewTargetItsDirectoryOwnersFile) {
  box.dir.Write("private/secret", "nur root\r\n");
  ASSERT_EQ(::chmod(Host("private/secret").c_str(), 0600), 0);
  ASSERT_EQ(::chmod(Host("private").c_str(), 0700), 0);
  const ProgramResult result = RunDepotKeeper({"append", "BOX/copy.qdv", "private/secret"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(box.dir.Read("BOX/copy.qdv"), "nur root\r\n");
  EXPECT_EQ(StatOf(Host("BOX/copy.qdv")).st_uid, daemon.uid);
  EXPECT_EQ(StatOf(Host("BOX/copy.qdv")).st_gid, daemon.gid);
}

// The sort makes sort.tmp in the current directory: as the file's owner it needs one he
// may write, and says so where he may not.
TEST_F(OwnedMailbox, SortWorksAsTheFilesOwnerInADirectoryHeMayWrite) {
  box.dir.Write("BOX/names.txt", "b\r\na\r\n");
  ASSERT_EQ(::chown(Host("BOX/names.txt").c_str(), daemon.uid, daemon.gid), 0);
  const ProgramResult refused = RunDepotKeeper({"sort", "BOX/names.txt", "0"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "depotkeeper sort: sort.tmp: Verzeichnis f\xC3\xBCr " + daemon.name +
                             " nicht beschreibbar\n");
  EXPECT_EQ(box.dir.Read("BOX/names.txt"), "b\r\na\r\n");

  fs::current_path(Host("BOX"));
  const ProgramResult sorted = RunDepotKeeper({"sort", "names.txt", "0"});
  fs::current_path(box.dir.path());
  EXPECT_EQ(sorted.status, 0) << sorted.err;
  EXPECT_EQ(box.dir.Read("BOX/names.txt"), "a\r\nb\r\n");
  EXPECT_EQ(StatOf(Host("BOX/names.txt")).st_uid, daemon.uid);
}

// Files earlier runs as root left in the mailbox user's tree: each named, and what repairs
// them is in doc/manual.md (Running as root).
TEST_F(OwnedMailbox, CheckNamesEveryFileTheMailboxsUserCannotReplace) {
  const std::string board = SoundMailbox::kUserBoard;
  ASSERT_EQ(::chown(Host(board + "1000002").c_str(), 0, 0), 0);
  ASSERT_EQ(::chown(Host("BOX/FWD/U_QB0BOX.QDV").c_str(), daemon.uid, 0), 0);
  ASSERT_EQ(::chown(Host("BOX/INFO/TECH").c_str(), 0, 0), 0);
  ASSERT_EQ(::chown(Host("BOX/users.qdv").c_str(), 65534, 65534), 0);
  const FileTree before = ReadFileTree(box.dir.path());

  const ProgramResult result = RunDepotKeeper({"check"});
  EXPECT_EQ(result.status, 1) << result.out << result.err;
  const std::string user = ", f\xC3\xBCr " + daemon.name + " nicht ersetzbar\n";
  for (const std::string& line :
       {"BOX\\users.qdv: geh\xC3\xB6rt nobody" + user, "BOX\\FWD\\U_QB0BOX.QDV: Gruppe root" + user,
        "BOX\\USER\\QA1ABC\\1000002: geh\xC3\xB6rt root" + user,
        "BOX\\INFO\\TECH: Verzeichnis f\xC3\xBCr " + daemon.name + " nicht beschreibbar\n"})
    EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;
  EXPECT_EQ(ReadFileTree(box.dir.path()), before);

  // Run by a third user, the check still judges for the mailbox's user.
  EXPECT_EQ(testing::InChild([&] {
              if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                  ::setresuid(65534, 65534, 65534) != 0)
                return false;
              return RunDepotKeeper({"check"}).out == result.out;
            }),
            0);
}

TEST_F(OwnedMailbox, SoundTreeOfTheMailboxsUserHasNoFinding) {
  const ProgramResult result = RunDepotKeeper({"check"});
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(result.out, "13 Dateien gelesen, 0 Befunde.\n");
}

// The settings choose the mailbox and the editor: root uses them only when nobody but root
// and the mailbox's owner could have written them.
struct Distrust {
  const char* name;
  std::function<void(const OwnedMailbox&)> make;
  const char* reason;  // after "DPKR.CFG als root nicht benutzt: ", UTF-8
};

const Distrust kDistrusts[] = {
    {"WritableByAll", [](const OwnedMailbox& t) { ::chmod(t.Host("DPKR.CFG").c_str(), 0666); },
     "Datei f\xC3\xBCr Gruppe oder andere beschreibbar"},
    {"WritableByItsGroup", [](const OwnedMailbox& t) { ::chmod(t.Host("DPKR.CFG").c_str(), 0664); },
     "Datei f\xC3\xBCr Gruppe oder andere beschreibbar"},
    {"OfAnotherUser",
     [](const OwnedMailbox& t) { EXPECT_EQ(::chown(t.Host("DPKR.CFG").c_str(), 65534, 65534), 0); },
     "Datei geh\xC3\xB6rt nobody"},
    {"InADirectoryOthersWrite",
     [](const OwnedMailbox& t) { ::chmod(t.box.dir.path().c_str(), 0777); },
     "Verzeichnis f\xC3\xBCr Gruppe oder andere beschreibbar"},
    {"InADirectoryOfAnotherUser",
     [](const OwnedMailbox& t) { EXPECT_EQ(::chown(t.box.dir.path().c_str(), 65534, 65534), 0); },
     "Verzeichnis geh\xC3\xB6rt nobody"},
    {"ASymbolicLink",
     [](const OwnedMailbox& t) {
       t.box.dir.Write("elsewhere.cfg", testing::kSoundConfig);
       fs::remove(t.Host("DPKR.CFG"));
       fs::create_symlink(t.Host("elsewhere.cfg"), t.Host("DPKR.CFG"));
     },
     "symbolischer Link"},
};

void PrintTo(const Distrust& distrust, std::ostream* os) {
  *os << distrust.name;
}

class DistrustedConfig : public OwnedMailbox, public ::testing::WithParamInterface<Distrust> {};

TEST_P(DistrustedConfig, StopsEveryStartWithStatusTwoAndTouchesNothing) {
  GetParam().make(*this);
  const FileTree before = ReadFileTree(box.dir.path());
  const std::string why = std::string("DPKR.CFG als root nicht benutzt: ") + GetParam().reason;
  const std::vector<std::pair<std::vector<std::string>, std::string>> starts = {
      {{}, "depotkeeper: "},
      {{"check"}, "depotkeeper check: "},
      {{"purge", "--all"}, "depotkeeper purge: "},
      {{"purge", "QA1ABC"}, "depotkeeper purge: "}};
  for (const auto& [args, prefix] : starts) {
    SCOPED_TRACE(prefix);
    const ProgramResult result = RunDepotKeeper(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, prefix + why + "\n");
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(ReadFileTree(box.dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, DistrustedConfig, ::testing::ValuesIn(kDistrusts),
                         [](const ::testing::TestParamInfo<Distrust>& info) {
                           return std::string(info.param.name);
                         });

// Kept by the mailbox's owner himself, the settings are his to choose.
TEST_F(OwnedMailbox, ConfigOfTheMailboxOwnerIsUsed) {
  ASSERT_EQ(::chown(Host("DPKR.CFG").c_str(), daemon.uid, daemon.gid), 0);
  EXPECT_EQ(RunDepotKeeper({"check"}).status, 0);
}

// Root that may not change its user (a capability given up, as in a confined container):
// the tool stops with the reason before it opens anything of the mailbox.
TEST_F(OwnedMailbox, IdentityThatCannotBeTakenStopsTheToolBeforeItTouchesAnything) {
  box.user2.state = 'E';
  box.dir.Write(std::string(SoundMailbox::kUserBoard) + "LIST.QDV",
                box.user1.Bytes() + box.user2.Bytes());
  const FileTree before = ReadFileTree(box.dir.path());
  const std::string why = "Rechte von " + daemon.name +
                          " (Eigent\xC3\xBCmer von BOX\\) nicht annehmbar: Benutzer nicht setzbar, "
                          "nichts ge\xC3\xA4ndert\n";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"purge", "--all"}, {"check"}, {}}) {
    EXPECT_EQ(testing::InChild([&] {
                if (!testing::GiveUpCapability(CAP_SETUID)) return false;
                const ProgramResult result = RunDepotKeeper(args);
                return result.status == 2 && result.err.ends_with(why) && result.out.empty();
              }),
              0)
        << (args.empty() ? "screen" : args[0]);
  }
  EXPECT_EQ(ReadFileTree(box.dir.path()), before);
}

// The screen says whose rights it works with, on the main screen's footer, and its editor
// (item 7, the init file) runs as the mailbox's user with his home.
TEST_F(OwnedMailbox, ScreenTellsWhoseRightsItWorksWithAndItsEditorHasThem) {
  if (!testing::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  box.dir.Write("editor.sh", "#!/bin/sh\necho $(id -u) $HOME $USER \"$1\" > BOX/seen\n");
  ASSERT_EQ(::chmod(Host("editor.sh").c_str(), 0755), 0);
  box.dir.Write("DPKR.CFG", "QDVPATH BOX\\\r\nEDITOR  " + Host("editor.sh") + "\r\n");
  testing::TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(box.dir.path())) << tmux.lastOutput();
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  EXPECT_NE(tmux.Row(24).find("L\xC3\xA4uft als " + daemon.name +
                              ", Eigent\xC3\xBCmer des Mailbox-Verzeichnisses"),
            std::string::npos)
      << tmux.Row(24);
  for (int i = 1; i < 7; ++i) tmux.SendKeys({"Down"});
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return box.dir.Exists("BOX/seen"); }));
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_EQ(box.dir.Read("BOX/seen"),
            std::to_string(daemon.uid) + " " + daemon.home + " " + daemon.name + " BOX/init.qdv\n");
}

}  // namespace
}  // namespace dk
