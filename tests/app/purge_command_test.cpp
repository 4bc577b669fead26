// `depotkeeper purge` run as the real binary, against F8 in each board of the screen on a
// copy of the same mailbox.
#include "app/purge_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <utility>

#include "app/mailbox_init.h"
#include "app/tool_config.h"
#include "platform/keys.h"
#include "support/fault_sweep.h"
#include "support/purge_keys.h"
#include "support/run_binary.h"
#include "support/sound_mailbox.h"
#include "ui/screen_frame.h"

namespace dk {
namespace {

using testing::ListLine;
using testing::RunDepotKeeper;
using testing::TempDir;

ListLine Row(const std::string& file, const std::string& to, char state) {
  ListLine m = testing::SoundMail(file, to);
  m.state = state;
  return m;
}

// Several boards of both trees: erased mails among kept ones, a board where every mail is
// erased, an erased mail whose file is gone already, a list with a partial last line, an
// info group without a list, a user without mail.
void WriteMailbox(const TempDir& dir) {
  dir.Write("DPKR.CFG", testing::kSoundConfig);
  dir.Write("BOX/init.qdv", testing::kSoundInit);
  dir.MakeDir("BOX/temp");
  struct Board {
    std::string path;
    std::vector<ListLine> mails;
    std::string tail;  // bytes after the last whole line
  };
  const std::vector<Board> boards = {
      {"BOX/USER/QA1ABC/",
       {Row("1000001", "QA1ABC", '>'), Row("1000002", "QA1ABC", 'E'),
        Row("1000003", "QA1ABC", '>')},
       ""},
      {"BOX/USER/QA1DEF/", {Row("1000004", "QA1DEF", 'E'), Row("1000005", "QA1DEF", 'E')}, ""},
      {"BOX/USER/QA1GHI/", {Row("1000006", "QA1GHI", 'E'), Row("1000007", "QA1GHI", '>')}, ""},
      {"BOX/INFO/TECH/LINUX/", {Row("1000011", "LINUX", 'E'), Row("1000012", "LINUX", '>')}, ""},
      {"BOX/INFO/ALLE/", {Row("1000021", "ALLE", '>'), Row("1000022", "ALLE", 'E')}, "xyz"},
  };
  for (const Board& board : boards) {
    std::string list;
    for (const ListLine& m : board.mails) {
      list += m.Bytes();
      // The erased mail of QA1GHI has lost its file already.
      if (m.fileName != "1000006")
        dir.Write(board.path + m.fileName, testing::MailFileBytes(m.to, m.from, m.bid));
    }
    dir.Write(board.path + "LIST.QDV", list + board.tail);
  }
  dir.MakeDir("BOX/USER/QA1NEW");
}

// F8 in one board as the sysop presses it: the board entered, the key, and the scan after.
void F8InBoard(DatabaseKind kind, const std::vector<std::string>& levels) {
  testing::TestApp t;
  ReadToolConfig(t.app.config);
  ReadMailboxInit(t.app.config, t.app.init);
  t.app.mainMenuChoice = MainItemOf(kind);
  for (const std::string& level : levels) t.app.board.Enter(level);
  testing::PressPurge(t.console);
  testing::RunFromChoice(t.app);
}

// The mailbox's files; the screen's work list in temp is its own. The undo store's entries
// by the file they keep, whatever order the boards were purged in, and their manifests
// without the lines of one run (the inode the version replaced, the time).
testing::FileTree MailboxFiles(const TempDir& dir) {
  const std::string store = "BOX/.dkundo/";
  testing::FileTree files;
  for (const auto& [path, content] : testing::ReadFileTree(dir.path())) {
    std::string name = path;
    std::string bytes = content;
    if (name.starts_with("BOX/temp/")) continue;
    if (name.starts_with(store)) {
      name = store + name.substr(name.find('.', store.size()) + 1);
      std::string kept;
      std::istringstream lines(bytes);
      for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("replaced ") && !line.starts_with("time ")) kept += line + "\n";
      if (name.ends_with("/manifest")) bytes = kept;
    }
    files.emplace(name, bytes);
  }
  return files;
}

// A second purge finds nothing erased: no list is replaced (each keeps its inode), and
// the bytes after a list's last whole line stay.
TEST(PurgeCommand, NothingErasedReplacesNoList) {
  TempDir dir;
  WriteMailbox(dir);
  ASSERT_EQ(RunDepotKeeper({"purge", "--all"}).status, 0);
  const std::vector<std::string> lists = {"BOX/USER/QA1ABC/LIST.QDV", "BOX/USER/QA1GHI/LIST.QDV",
                                          "BOX/INFO/TECH/LINUX/LIST.QDV", "BOX/INFO/ALLE/LIST.QDV"};
  std::vector<ino_t> inodes;
  for (const std::string& list : lists) {
    struct stat st {};
    ASSERT_EQ(::stat(dir.Host(list).c_str(), &st), 0) << list;
    inodes.push_back(st.st_ino);
  }
  const testing::FileTree before = MailboxFiles(dir);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"purge", "--all"}, std::vector<std::string>{"purge", "ALLE"}}) {
    const auto result = RunDepotKeeper(args);
    EXPECT_EQ(result.status, 0) << result.err;
    for (std::size_t i = 0; i < lists.size(); ++i) {
      struct stat st {};
      ASSERT_EQ(::stat(dir.Host(lists[i]).c_str(), &st), 0) << lists[i];
      EXPECT_EQ(st.st_ino, inodes[i]) << lists[i] << " replaced by " << args.back();
    }
    EXPECT_EQ(MailboxFiles(dir), before);
  }
}

TEST(PurgeCommand, AllBoardsGiveTheFilesOfF8InEachBoard) {
  TempDir command;
  WriteMailbox(command);
  const auto result = RunDepotKeeper({"purge", "--all"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const testing::FileTree byCommand = MailboxFiles(command);

  TempDir screen;
  WriteMailbox(screen);
  F8InBoard(DatabaseKind::kUserMail, {"QA1ABC"});
  F8InBoard(DatabaseKind::kUserMail, {"QA1DEF"});
  F8InBoard(DatabaseKind::kUserMail, {"QA1GHI"});
  F8InBoard(DatabaseKind::kInfoMail, {"TECH", "LINUX"});
  F8InBoard(DatabaseKind::kInfoMail, {"ALLE"});
  EXPECT_EQ(byCommand, MailboxFiles(screen));

  // And the purge did its work: erased mails and their files gone, an emptied list removed.
  EXPECT_FALSE(byCommand.contains("BOX/USER/QA1ABC/1000002"));
  EXPECT_TRUE(byCommand.contains("BOX/USER/QA1ABC/1000003"));
  EXPECT_FALSE(byCommand.contains("BOX/USER/QA1DEF/LIST.QDV"));
  // The bytes after the last whole line stay after it.
  EXPECT_EQ(byCommand.at("BOX/INFO/ALLE/LIST.QDV"), Row("1000021", "ALLE", '>').Bytes() + "xyz");
  const std::string mailBytes =
      std::to_string(testing::MailFileBytes("QA1ABC", "QA2DEF", "1000002QA0BO").size());
  EXPECT_NE(result.out.find("BOX\\USER\\QA1ABC: 1 Mail entfernt, " + mailBytes + " Bytes frei\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("BOX\\USER\\QA1DEF: 2 Mails entfernt, "), std::string::npos);
  // Only the gone file's entry left QA1GHI: nothing freed.
  EXPECT_NE(result.out.find("BOX\\USER\\QA1GHI: 1 Mail entfernt, 0 Bytes frei\n"),
            std::string::npos);
  EXPECT_NE(result.out.find("BOX\\INFO\\TECH\\LINUX: 1 Mail entfernt"), std::string::npos);
  // One line per board with a list: the group and the user without mail have none.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 5);
}

TEST(PurgeCommand, NamedBoardsByDirectoryNamePathOrDosName) {
  TempDir dir;
  WriteMailbox(dir);
  const auto result =
      RunDepotKeeper({"purge", "QA1ABC", "LINUX", dir.Host("BOX/USER/QA1DEF"), "BOX\\info\\alle"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("BOX\\USER\\QA1ABC: 1 Mail entfernt"), std::string::npos);
  EXPECT_NE(result.out.find("BOX\\INFO\\TECH\\LINUX: 1 Mail entfernt"), std::string::npos);
  EXPECT_NE(result.out.find(": 2 Mails entfernt"), std::string::npos);
  EXPECT_NE(result.out.find("BOX\\info\\alle: 1 Mail entfernt"), std::string::npos);
  EXPECT_FALSE(dir.Exists("BOX/USER/QA1DEF/LIST.QDV"));
  // A board not named stays as it was.
  EXPECT_TRUE(dir.Exists("BOX/USER/QA1GHI/LIST.QDV"));
  EXPECT_EQ(dir.Read("BOX/USER/QA1GHI/LIST.QDV").size(), 256u);
}

TEST(PurgeCommand, ABoardNotFoundFailsAndTheOthersAreStillPurged) {
  TempDir dir;
  WriteMailbox(dir);
  const auto result = RunDepotKeeper({"purge", "QA9ZZZ", "QA1ABC"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "QA9ZZZ: Board nicht gefunden\n");
  EXPECT_FALSE(dir.Exists("BOX/USER/QA1ABC/1000002"));
}

TEST(PurgeCommand, ARefusedListIsToldWithItsReason) {
  TempDir dir;
  WriteMailbox(dir);
  const std::string list = dir.Read("BOX/USER/QA1ABC/LIST.QDV");
  std::filesystem::create_hard_link(dir.Host("BOX/USER/QA1ABC/LIST.QDV"),
                                    dir.Host("BOX/USER/QA1ABC/LIST.BAK"));
  const auto result = RunDepotKeeper({"purge", "QA1ABC"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("LIST.QDV bleibt unber\xC3\xBChrt: mehrere harte Links"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(dir.Read("BOX/USER/QA1ABC/LIST.QDV"), list);
  EXPECT_TRUE(dir.Exists("BOX/USER/QA1ABC/1000002"));
}

// The purge cannot run at all: status 2, as the check's.
TEST(PurgeCommand, WithoutSettingsOrInitFileNothingIsDone) {
  {
    TempDir empty;
    const auto result = RunDepotKeeper({"purge", "--all"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "depotkeeper purge: DPKR.CFG nicht gefunden\n");
  }
  TempDir dir;
  WriteMailbox(dir);
  std::filesystem::remove(dir.Host("BOX/init.qdv"));
  const testing::FileTree before = testing::ReadFileTree(dir.path());
  const auto result = RunDepotKeeper({"purge", "--all"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "depotkeeper purge: Systemdateien der Mailbox nicht gefunden\n");
  EXPECT_EQ(testing::ReadFileTree(dir.path()), before);
  EXPECT_EQ(RunDepotKeeper({"purge", "--all", "/no/such/directory"}).status, 2);
}

// Quiet, only the boards that lost mails are told (errors always): a night without erased
// mails sends cron nothing to mail.
TEST(PurgeCommand, QuietTellsOnlyBoardsWithRemovals) {
  TempDir dir;
  WriteMailbox(dir);
  const auto first = RunDepotKeeper({"purge", "--quiet", "--all"});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 5) << first.out;
  const auto loud = RunDepotKeeper({"purge", "--all"});
  EXPECT_NE(loud.out.find("BOX\\USER\\QA1ABC: 0 Mails entfernt, 0 Bytes frei\n"), std::string::npos)
      << loud.out;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"purge", "--all", "--quiet"},
        std::vector<std::string>{"purge", "--quiet", "QA1ABC", "QA1NEW"}}) {
    const auto quiet = RunDepotKeeper(args);
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
  }
  const auto missing = RunDepotKeeper({"purge", "--quiet", "QA9ZZZ"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "QA9ZZZ: Board nicht gefunden\n");
}

// A dry run tells, board by board, what the purge would remove, and changes no byte, no
// inode and no directory (no lock is made).
TEST(PurgeCommand, DryRunTellsWhatItWouldRemoveAndChangesNothing) {
  TempDir dir;
  WriteMailbox(dir);
  const auto tree = [&] {
    std::string names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      struct stat st {};
      ::lstat(entry.path().c_str(), &st);
      names += entry.path().string() + " " + std::to_string(st.st_ino) + " " +
               std::to_string(st.st_mtim.tv_nsec) + "\n";
    }
    return std::make_pair(testing::ReadFileTree(dir.path()), names);
  };
  const auto before = tree();
  const auto dry = RunDepotKeeper({"purge", "--all", "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(tree(), before);
  const auto real = RunDepotKeeper({"purge", "--all"});
  ASSERT_EQ(real.status, 0) << real.err;
  // The same lines, each in the conditional.
  std::string expected = real.out;
  for (std::size_t at; (at = expected.find(": 1 Mail entfernt")) != std::string::npos;)
    expected.replace(at, 17, ": w\xC3\xBCrde 1 Mail entfernen");
  for (std::size_t at; (at = expected.find(": 2 Mails entfernt")) != std::string::npos;)
    expected.replace(at, 18, ": w\xC3\xBCrde 2 Mails entfernen");
  EXPECT_EQ(dry.out, expected);
  EXPECT_NE(dry.out.find("BOX\\USER\\QA1DEF: w\xC3\xBCrde 2 Mails entfernen, "), std::string::npos)
      << dry.out;
}

// A list that is no file is told, never waited on nor skipped in silence; the other boards
// are purged all the same.
TEST(PurgeCommand, AListThatIsNoFileIsTold) {
  TempDir dir;
  WriteMailbox(dir);
  ASSERT_EQ(::mkfifo(dir.Host("BOX/USER/QA1NEW/LIST.QDV").c_str(), 0600), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"purge", "--all"}, std::vector<std::string>{"purge", "QA1NEW"}}) {
    const auto result = RunDepotKeeper(args, std::chrono::seconds(5));
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1) << args.back();
    EXPECT_EQ(result.err, "BOX\\USER\\QA1NEW: LIST.QDV bleibt unber\xC3\xBChrt: keine Datei\n");
  }
  EXPECT_FALSE(dir.Exists("BOX/USER/QA1ABC/1000002"));
}

// A board is a directory below USERPATH or INFOPATH as the file system resolves them:
// another mailbox's board is refused however it is reached, by its path or by a link in the
// board tree, and so is the tree's root itself.
TEST(PurgeCommand, ABoardOutsideTheBoardTreesIsRefused) {
  TempDir dir;
  WriteMailbox(dir);
  TempDir other;
  WriteMailbox(other);
  std::filesystem::create_directory_symlink(other.Host("BOX/USER/QA1ABC"),
                                            dir.Host("BOX/USER/QB1LNK"));
  const testing::FileTree before = testing::ReadFileTree(other.path());
  std::filesystem::current_path(dir.path());
  for (const std::string& name : {other.Host("BOX/USER/QA1ABC"), std::string("QB1LNK"),
                                  dir.Host("BOX/USER/QB1LNK"), std::string("BOX\\USER")}) {
    const auto result = RunDepotKeeper({"purge", name});
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_EQ(result.err, name + ": liegt nicht unter USERPATH oder INFOPATH, nicht bereinigt\n");
    EXPECT_EQ(testing::ReadFileTree(other.path()), before) << name;
  }
  EXPECT_EQ(RunDepotKeeper({"purge", "QA1ABC"}).status, 0);
  EXPECT_FALSE(dir.Exists("BOX/USER/QA1ABC/1000002"));
}

TEST(PurgeCommand, TakesTheSettingsFromTheDirectoryNamed) {
  TempDir box;
  WriteMailbox(box);
  TempDir elsewhere;
  const auto result = RunDepotKeeper({"purge", "--all", box.path()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(box.Exists("BOX/USER/QA1ABC/1000002"));
}

// Two rows naming one mail file (in any case), one erased: the purge takes the erased row
// out of the list but leaves the file the kept row still needs, and says so. Rows that are
// all erased take their file with them.
TEST(PurgeCommand, AFileAKeptRowNamesStays) {
  struct Case {
    std::vector<ListLine> rows;
    std::string file;  // on disk
    bool stays;
  };
  ListLine lower = Row("MAILAB1", "QA1ABC", 'E');
  lower.fileName = "mailab1";
  const std::vector<Case> cases = {
      {{Row("1000001", "QA1ABC", '>'), Row("1000001", "QA1ABC", 'E')}, "1000001", true},
      {{Row("1000001", "QA1ABC", 'E'), Row("1000002", "QA1ABC", '>'),
        Row("1000001", "QA1ABC", '>')},
       "1000001",
       true},
      {{Row("MAILAB1", "QA1ABC", '>'), lower}, "MAILAB1", true},
      {{Row("1000001", "QA1ABC", 'E'), Row("1000001", "QA1ABC", 'E')}, "1000001", false},
  };
  for (const Case& c : cases) {
    for (bool onScreen : {false, true}) {
      SCOPED_TRACE(c.rows[1].fileName + (onScreen ? " on the screen" : ""));
      TempDir dir;
      dir.Write("DPKR.CFG", testing::kSoundConfig);
      dir.Write("BOX/init.qdv", testing::kSoundInit);
      dir.MakeDir("BOX/temp");
      std::string list;
      std::string kept;
      for (const ListLine& m : c.rows) {
        list += m.Bytes();
        if (m.state != 'E') kept += m.Bytes();
      }
      dir.Write("BOX/USER/QA1ABC/LIST.QDV", list);
      const std::string mail = testing::MailFileBytes("QA1ABC", "QA2DEF", "1000001QA0BO");
      dir.Write("BOX/USER/QA1ABC/" + c.file, mail);
      dir.Write("BOX/USER/QA1ABC/1000002", mail);
      std::string told;
      if (onScreen) {
        testing::TestApp t;
        ReadToolConfig(t.app.config);
        ReadMailboxInit(t.app.config, t.app.init);
        t.app.mainMenuChoice = MainItem::kUserMail;
        t.app.board.Enter("QA1ABC");
        testing::PressPurge(t.console);
        // The script ends at the notice's wait for a key, or in the board scanned again.
        testing::RunFromChoice(t.app);
        told = t.Row(kPromptRow);
      } else {
        const auto result = RunDepotKeeper({"purge", "QA1ABC"});
        EXPECT_EQ(result.status, 0) << result.err;
        told = result.out;
      }
      EXPECT_EQ(dir.Exists("BOX/USER/QA1ABC/" + c.file), c.stays);
      if (kept.empty()) {
        EXPECT_FALSE(dir.Exists("BOX/USER/QA1ABC/LIST.QDV"));
      } else {
        EXPECT_EQ(dir.Read("BOX/USER/QA1ABC/LIST.QDV"), kept);
      }
      // Named as the erased row names it.
      const auto erased = std::find_if(c.rows.begin(), c.rows.end(),
                                       [](const ListLine& m) { return m.state == 'E'; });
      const std::string notice =
          "Maildatei " + erased->fileName + " bleibt, eine andere Zeile nennt sie";
      if (c.stays) {
        EXPECT_NE(told.find(notice), std::string::npos) << told;
      } else {
        EXPECT_EQ(told.find("bleibt"), std::string::npos) << told;
      }
      if (!onScreen && c.stays) {
        EXPECT_NE(told.find("1 Mail entfernt, 0 Bytes frei; "), std::string::npos) << told;
      }
    }
  }
}

std::string PidLine(std::int64_t pid) {
  return std::to_string(pid) + "\n";
}

// A lock that names a running process (this test) keeps a second purge off the board:
// status 2, the list and the mails as they were, the lock left. A lock whose process has
// ended is taken over, and gone afterwards.
TEST(PurgeCommand, ABoardAnotherDepotKeeperHoldsIsRefused) {
  TempDir dir;
  WriteMailbox(dir);
  const std::string lock = "BOX/USER/QA1ABC/.LIST.QDV.dklock";
  dir.Write(lock, PidLine(::getpid()));
  const std::string list = dir.Read("BOX/USER/QA1ABC/LIST.QDV");
  auto result = RunDepotKeeper({"purge", "QA1ABC", "QA1DEF"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "BOX\\USER\\QA1ABC: in Arbeit bei einem anderen DepotKeeper (Prozess " +
                            std::to_string(::getpid()) + ")\n");
  EXPECT_EQ(dir.Read("BOX/USER/QA1ABC/LIST.QDV"), list);
  EXPECT_TRUE(dir.Exists("BOX/USER/QA1ABC/1000002"));
  EXPECT_EQ(dir.Read(lock), PidLine(::getpid()));
  // The other board is purged all the same, and keeps no lock.
  EXPECT_FALSE(dir.Exists("BOX/USER/QA1DEF/1000004"));
  EXPECT_FALSE(dir.Exists("BOX/USER/QA1DEF/.LIST.QDV.dklock"));

  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  dir.Write(lock, PidLine(child));
  result = RunDepotKeeper({"purge", "--all"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(dir.Exists("BOX/USER/QA1ABC/1000002"));
  EXPECT_FALSE(dir.Exists(lock));
}

// A console that plays a second DepotKeeper once, before the sysop's first key.
class SecondToolConsole : public VirtualConsole {
 public:
  std::function<void()> second;
  Key WaitKey() override {
    if (second) std::exchange(second, nullptr)();
    return VirtualConsole::WaitKey();
  }
};

// While the screen shows a board, a purge of it (from cron, say) and a second screen on it
// are refused; the screen's lock goes when it leaves the board.
TEST(PurgeCommand, TheBoardTheScreenShowsIsRefused) {
  TempDir dir;
  WriteMailbox(dir);
  const std::string list = dir.Read("BOX/USER/QA1ABC/LIST.QDV");
  SecondToolConsole console;
  testing::FixedClock clock;
  testing::RecordingRunner runner;
  App app{console, clock, runner};
  ReadToolConfig(app.config);
  ReadMailboxInit(app.config, app.init);
  app.mainMenuChoice = MainItem::kUserMail;
  app.board.Enter("QA1ABC");
  testing::ProgramResult purge;
  std::string secondScreen;
  console.second = [&] {
    purge = RunDepotKeeper({"purge", "QA1ABC"});
    testing::TestApp other;
    ReadToolConfig(other.app.config);
    ReadMailboxInit(other.app.config, other.app.init);
    other.app.mainMenuChoice = MainItem::kUserMail;
    other.app.board.Enter("QA1ABC");
    EXPECT_EQ(RunMenuChoice(other.app), Next::MainScreen);
    secondScreen = other.app.footerNotice;
  };
  console.Press(kEsc);
  testing::RunFromChoice(app);
  EXPECT_EQ(purge.status, 2);
  EXPECT_NE(purge.err.find("QA1ABC: in Arbeit bei einem anderen DepotKeeper (Prozess " +
                           std::to_string(::getpid()) + ")"),
            std::string::npos)
      << purge.err;
  EXPECT_EQ(secondScreen,
            "BOX\\USER\\QA1ABC\\LIST.QDV in Arbeit bei einem anderen DepotKeeper "
            "(Prozess " +
                std::to_string(::getpid()) + ")");
  EXPECT_EQ(dir.Read("BOX/USER/QA1ABC/LIST.QDV"), list);
  EXPECT_TRUE(dir.Exists("BOX/USER/QA1ABC/1000002"));
  EXPECT_FALSE(dir.Exists("BOX/USER/QA1ABC/.LIST.QDV.dklock"));
  EXPECT_EQ(RunDepotKeeper({"purge", "QA1ABC"}).status, 0);
}

}  // namespace
}  // namespace dk
