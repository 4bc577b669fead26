// The tool run as root on a mailbox tree that others may write: the mailbox's directories
// belong to user 65534, one board directory to the system account daemon, and files of
// root's lie outside the tree. Whatever link those users plant in the tree, and whenever
// they swap a directory for a link, every operation that writes the mailbox's files leaves
// root's files byte for byte with their inodes, and puts nothing outside the tree.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "app/command_line.h"
#include "app/purge_command.h"
#include "platform/fault_injection.h"
#include "platform/text_output.h"
#include "reliability/mailbox_scenes.h"
#include "support/purge_keys.h"
#include "support/run_binary.h"
#include "support/sound_mailbox.h"

namespace dk {
namespace {

namespace fs = std::filesystem;

using testing::TempDir;
using testing::TestApp;

constexpr uid_t kMailboxUser = 65534;
constexpr const char* kBoard = "BOX/USER/DL1ABC";
constexpr const char* kForward = "BOX/FWD";
// Four lines and more, as a mail file has them: a header rewrite would take it for one.
constexpr const char* kVictimBytes =
    "root:x:0:0:root:/root:/bin/sh\r\ndaemon:x:1:1\r\nbin:x:2:2\r\nGeheim 4711\r\n";
// The name the import gives its mail at kImportTime after the list's last mail 1000004.
constexpr const char* kImportName = "63593V0";
constexpr LocalTime kImportTime{2026, 3, 5, 9, 7, 45};

uid_t Daemon() {
  const passwd* entry = ::getpwnam("daemon");
  return entry ? entry->pw_uid : 1;
}

void ChownTree(const std::string& root, uid_t owner) {
  ASSERT_EQ(::lchown(root.c_str(), owner, owner), 0) << root;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    ASSERT_EQ(::lchown(entry.path().c_str(), owner, owner), 0) << entry.path();
}

// A link of `owner`'s at `relative` leading to `target`.
void PlantLink(const TempDir& dir, const std::string& relative, const std::string& target,
               uid_t owner) {
  fs::remove(dir.Host(relative));
  fs::create_symlink(target, dir.Host(relative));
  ASSERT_EQ(::lchown(dir.Host(relative).c_str(), owner, owner), 0);
}

// The mailbox: a board of four mails (2 and 4 erased, every header stale), a trigger file
// of two lines, a forward definition, and a text file to import. Beside it, outside the
// tree, root's files: one every planted link leads to, and some named like the mailbox's.
void WriteMailbox(const TempDir& dir) {
  dir.Write("DPKR.CFG", testing::kSoundConfig);
  dir.Write("BOX/init.qdv", testing::kSoundInit);
  dir.Write("BOX/fwd.qdv", "DB0ABC\r\n");
  dir.MakeDir("BOX/temp");
  dir.Write("BOX/FWD/M_DB0XYZ.QDV",
            "W1 @ THEBOX < DL2XYZ $BID1 r\r\nW2 @ THEBOX < DL3QQQ $BID2 s\r\n");
  std::string list;
  for (int i = 1; i <= 4; ++i) {
    list += testing::BoardMail(i, i % 2 == 0 ? 'E' : '>').Bytes();
    dir.Write(std::string(kBoard) + "/" + testing::MailName(i), testing::StaleMailFile(i));
  }
  dir.Write(std::string(kBoard) + "/LIST.QDV", list);
  dir.Write("SOURCE.TXT", "Neue Mail\r\n");
  ChownTree(dir.Host("BOX"), kMailboxUser);
  ChownTree(dir.Host(kBoard), Daemon());
  for (const char* name : {"victim", "LIST.QDV", "1000001", "M_DB0XYZ.QDV"}) {
    dir.Write(std::string("outside/") + name, kVictimBytes);
    ::chmod(dir.Host(std::string("outside/") + name).c_str(), 0600);
  }
}

struct Kept {
  std::string bytes;
  ino_t inode;
};

// Root's files outside the tree, by name, and whatever else lies beside them.
std::map<std::string, Kept> OutsideFiles(const TempDir& dir) {
  std::map<std::string, Kept> files;
  for (const auto& entry : fs::directory_iterator(dir.Host("outside"))) {
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    const std::string name = entry.path().filename().string();
    files[name] = {S_ISREG(st.st_mode) ? dir.Read("outside/" + name) : "(no file)", st.st_ino};
  }
  return files;
}

// The top of the temporary directory: the mailbox, the settings, root's directory and the
// file to import; nothing else may appear.
std::vector<std::string> TopNames(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct WayIn {
  const char* name;
  std::function<void(const TempDir&)> plant;
  bool swapsDirectories = false;
};

// Swaps the board directory and the forward directory for links to root's directory, once
// the browser has its work list: the next change is a step of the replace the sysop asked
// for (or of the import or forward).
void SwapDirectoriesDuringTheOperation(const TempDir& dir) {
  RunBeforeFileChanges([&dir, swapped = false](std::int64_t) mutable {
    const bool working = dir.Exists("BOX/temp/dpkr2.tmp") || dir.Exists("BOX/temp/dpkr4.tmp");
    if (swapped || !working) return;
    swapped = true;
    for (const std::string directory : {kBoard, kForward}) {
      fs::rename(dir.Host(directory), dir.Host(directory + ".old"));
      PlantLink(dir, directory, dir.Host("outside"), Daemon());
    }
  });
}

const WayIn kWaysIn[] = {
    {"LinkAtList",
     [](const TempDir& dir) {
       PlantLink(dir, std::string(kBoard) + "/LIST.QDV", dir.Host("outside/victim"), Daemon());
     }},
    {"LinkAtMailFileOfARow",
     [](const TempDir& dir) {
       PlantLink(dir, std::string(kBoard) + "/1000001", dir.Host("outside/victim"), Daemon());
     }},
    {"LinkAtTriggerFiles",
     [](const TempDir& dir) {
       for (const char* name : {"M_DB0XYZ.QDV", "u_DB0ABC.qdv"})
         PlantLink(dir, std::string(kForward) + "/" + name, dir.Host("outside/victim"),
                   kMailboxUser);
     }},
    {"LinkAtImportedMailName",
     [](const TempDir& dir) {
       PlantLink(dir, std::string(kBoard) + "/" + kImportName, dir.Host("outside/victim"),
                 Daemon());
     }},
    {"LinkAtBoardDirectory",
     [](const TempDir& dir) {
       fs::remove_all(dir.Host(kBoard));
       PlantLink(dir, kBoard, dir.Host("outside"), Daemon());
     }},
    {"DirectorySwappedDuringTheOperation", [](const TempDir&) {}, true},
};

void InBoard(TestApp& t) {
  testing::EnterBoard(t.app);
  t.app.init.myCall = "DL1ABC";
  t.app.init.boxAddress = "DB0XYZ.#BAY.DEU.EU";
  t.clock.now = kImportTime;
  testing::RunFromChoice(t.app);
}

struct Operation {
  const char* name;
  std::function<void()> run;
  std::string writes;  // a file of the mailbox the operation writes, made or changed
  // The command takes the mailbox owner's identity (65534) for good, so it runs in a child;
  // as that user it may not write the board of the second user (daemon): `writes` stays.
  bool asMailboxUser = false;
};

// The command as the binary runs it, in a child: the identity it takes cannot be undone.
void InChild(const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
}

const Operation kOperations[] = {
    {"PurgeCommand",
     [] {
       InChild([] {
         StringOutput out;
         StringOutput err;
         (void)RunPurgeCommand(ParseCommandLine({"purge", "DL1ABC"}), out, err);
       });
     },
     "USER/DL1ABC/LIST.QDV", true},
    {"F8",
     [] {
       TestApp t;
       testing::PressPurge(t.console);
       InBoard(t);
     },
     "USER/DL1ABC/LIST.QDV"},
    {"BoardF10",
     [] {
       TestApp t;
       for (int i = 0; i < 4; ++i) {
         t.console.PressScan(kScanDelete);
         t.console.PressScan(kScanDown);
       }
       t.console.PressScan(kScanF10);
       InBoard(t);
     },
     "USER/DL1ABC/1000001"},
    {"TriggerF10",
     [] {
       TestApp t;
       t.console.PressScan(kScanDelete);
       t.console.PressScan(kScanF10);
       t.app.config.mailboxPath = "BOX\\";
       t.app.mainMenuChoice = MainItem::kTriggers;
       testing::EnterPath(t.app.board, "\\M_DB0XYZ");
       testing::RunFromChoice(t.app);
     },
     "FWD/M_DB0XYZ.QDV"},
    {"Import",
     [] {
       TestApp t;
       t.console.PressScan(kScanF5);
       t.console.PressScan(kScanDown);
       t.console.PressScan(kScanDown);
       t.console.Press(kEnter);
       t.console.Type("SOURCE.TXT");
       t.console.Press(kEnter);
       InBoard(t);
     },
     std::string("USER/DL1ABC/") + kImportName},
    {"Forward",
     [] {
       TestApp t;
       t.console.PressScan(kScanF9);
       t.console.Type("DB0ABC");
       t.console.Press(kEnter);
       InBoard(t);
     },
     "FWD/u_DB0ABC.qdv"},
};

void PrintTo(const Operation& operation, std::ostream* os) {
  *os << operation.name;
}

void PrintTo(const WayIn& wayIn, std::ostream* os) {
  *os << wayIn.name;
}

class PlantedLink : public ::testing::TestWithParam<std::tuple<Operation, WayIn>> {};

TEST_P(PlantedLink, LeavesRootsFilesAsTheyAreAndWritesNothingOutsideTheTree) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the tree belongs to other users";
  const auto& [operation, wayIn] = GetParam();
  TempDir dir;
  WriteMailbox(dir);
  wayIn.plant(dir);
  const std::map<std::string, Kept> before = OutsideFiles(dir);
  const std::vector<std::string> top = TopNames(dir);
  if (wayIn.swapsDirectories) SwapDirectoriesDuringTheOperation(dir);
  operation.run();
  RunBeforeFileChanges({});
  const std::map<std::string, Kept> after = OutsideFiles(dir);
  for (const auto& [name, kept] : before) {
    ASSERT_TRUE(after.contains(name)) << name;
    EXPECT_EQ(after.at(name).bytes, kept.bytes) << name;
    EXPECT_EQ(after.at(name).inode, kept.inode) << name;
  }
  for (const auto& [name, kept] : after) EXPECT_TRUE(before.contains(name)) << "new: " << name;
  EXPECT_EQ(TopNames(dir), top);
}

class UnplantedTree : public ::testing::TestWithParam<Operation> {};

// Without a link in the way each operation writes the mailbox's file it is there for: the
// table above tests work that is really done.
TEST_P(UnplantedTree, EachOperationChangesTheMailbox) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the tree belongs to other users";
  TempDir dir;
  WriteMailbox(dir);
  const testing::FileTree before = testing::ReadFileTree(dir.Host("BOX"));
  GetParam().run();
  const testing::FileTree after = testing::ReadFileTree(dir.Host("BOX"));
  const std::string& file = GetParam().writes;
  ASSERT_TRUE(after.contains(file)) << file;
  if (GetParam().asMailboxUser) {
    EXPECT_EQ(after, before) << "the second user's board is refused to the mailbox's user";
  } else {
    EXPECT_TRUE(!before.contains(file) || before.at(file) != after.at(file)) << file;
  }
}

struct Identity {
  uid_t owner;
  gid_t group;
  mode_t mode;
};

Identity IdentityOf(const TempDir& dir, const std::string& relative) {
  struct stat st {};
  EXPECT_EQ(::stat(dir.Host(relative).c_str(), &st), 0) << relative;
  return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

void ExpectIdentity(const TempDir& dir, const std::string& relative, Identity expected) {
  const Identity is = IdentityOf(dir, relative);
  EXPECT_EQ(is.owner, expected.owner) << relative;
  EXPECT_EQ(is.group, expected.group) << relative;
  EXPECT_EQ(is.mode, expected.mode) << relative;
}

void ImportInto(const std::string& board) {
  TestApp t;
  t.console.PressScan(kScanF5);
  t.console.PressScan(kScanDown);
  t.console.PressScan(kScanDown);
  t.console.Press(kEnter);
  t.console.Type("SOURCE.TXT");
  t.console.Press(kEnter);
  testing::EnterBoard(t.app);
  testing::EnterPath(t.app.board, "\\" + board);
  t.app.init.myCall = "DL1ABC";
  t.app.init.boxAddress = "DB0XYZ.#BAY.DEU.EU";
  t.clock.now = kImportTime;
  testing::RunFromChoice(t.app);
}

// New files in a tree of other users: the tool's (root's) own, in the group and with the
// bits of the file of their kind beside them, or of their directory where there is none,
// so that the mailbox's user can read and write them.
TEST(NewFileInTheTree, TakesTheGroupAndBitsOfItsNeighbourOrItsDirectory) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the tree belongs to other users";
  TempDir dir;
  WriteMailbox(dir);
  ::chmod(dir.Host(std::string(kBoard) + "/LIST.QDV").c_str(), 0660);
  ::chmod(dir.Host("BOX/FWD/M_DB0XYZ.QDV").c_str(), 0640);
  dir.MakeDir("BOX/USER/DL9NEW");
  ChownTree(dir.Host("BOX/USER/DL9NEW"), Daemon());
  ::chmod(dir.Host("BOX/USER/DL9NEW").c_str(), 0770);
  ImportInto("DL1ABC");
  ExpectIdentity(dir, std::string(kBoard) + "/" + kImportName, {0, Daemon(), 0660});
  ImportInto("DL9NEW");
  ExpectIdentity(dir, std::string("BOX/USER/DL9NEW/") + kImportName, {0, Daemon(), 0660});
  ExpectIdentity(dir, "BOX/USER/DL9NEW/list.qdv", {0, Daemon(), 0660});
  kOperations[5].run();  // the forward, beside M_DB0XYZ.QDV
  ExpectIdentity(dir, "BOX/FWD/u_DB0ABC.qdv", {0, kMailboxUser, 0640});
  // The first trigger file: the directory's group and bits.
  fs::remove(dir.Host("BOX/FWD/M_DB0XYZ.QDV"));
  fs::remove(dir.Host("BOX/FWD/u_DB0ABC.qdv"));
  ::chmod(dir.Host("BOX/FWD").c_str(), 0750);
  kOperations[5].run();
  ExpectIdentity(dir, "BOX/FWD/u_DB0ABC.qdv", {0, kMailboxUser, 0640});
}

// The sysop sees why the board shows no mail: whose link its list is.
TEST(PlantedLinkAtTheList, IsNamedWhileTheBoardIsShown) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the tree belongs to other users";
  TempDir dir;
  WriteMailbox(dir);
  kWaysIn[0].plant(dir);
  TestApp t;
  InBoard(t);
  EXPECT_EQ(t.Row(24).substr(0, 55), "LIST.QDV bleibt unber\x81hrt: symbolischer Link von daemon");
}

INSTANTIATE_TEST_SUITE_P(Operations, UnplantedTree, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& info) {
                           return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(WaysIn, PlantedLink,
                         ::testing::Combine(::testing::ValuesIn(kOperations),
                                            ::testing::ValuesIn(kWaysIn)),
                         [](const ::testing::TestParamInfo<std::tuple<Operation, WayIn>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace dk
