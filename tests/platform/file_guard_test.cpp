// What a replace keeps of the file it replaces, and the names the platform layer refuses
// to read, append to or replace, on real files in a temporary directory.
#include "platform/posix/file_guard.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/append_file.h"
#include "platform/directory_files.h"
#include "platform/dos_file.h"
#include "platform/fault_injection.h"
#include "platform/stream_file.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a child process ended by SIGALRM when it hangs; 0 when body gave true.
int InChild(const std::function<bool()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(10);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool SetAttribute(const std::string& path, const char* name, const std::string& value) {
  return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

std::string Attribute(const std::string& path, const char* name) {
  std::string value(256, '\0');
  const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
  return n < 0 ? "(none)" : value.substr(0, static_cast<std::size_t>(n));
}

TEST(ReplaceFile, CopiesExtendedAttributes) {
  TempDir dir;
  dir.Write("users.qdv", "old");
  if (!SetAttribute(dir.Host("users.qdv"), "user.mailbox", "zelkor"))
    GTEST_SKIP() << "no user attributes here";
  ASSERT_TRUE(ReplaceFile("users.qdv", "new"));
  EXPECT_EQ(dir.Read("users.qdv"), "new");
  EXPECT_EQ(Attribute(dir.Host("users.qdv"), "user.mailbox"), "zelkor");
}

// An access ACL as the kernel stores it: version 2, then tag, permission and id per entry
// (owner rw, user 65534 r, group r, mask r, others nothing).
std::string AccessAcl() {
  auto le16 = [](unsigned v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
  auto entry = [&](unsigned tag, unsigned perm, std::uint32_t id) {
    return le16(tag) + le16(perm) +
           std::string{char(id & 0xFF), char((id >> 8) & 0xFF), char((id >> 16) & 0xFF),
                       char(id >> 24)};
  };
  return std::string("\x02\x00\x00\x00", 4) + entry(0x01, 6, 0xFFFFFFFF) + entry(0x02, 4, 65534) +
         entry(0x04, 4, 0xFFFFFFFF) + entry(0x10, 4, 0xFFFFFFFF) + entry(0x20, 0, 0xFFFFFFFF);
}

TEST(ReplaceFile, KeepsTheAccessControlList) {
  TempDir dir;
  dir.Write("users.qdv", "old");
  ::chmod(dir.Host("users.qdv").c_str(), 0640);
  if (!SetAttribute(dir.Host("users.qdv"), "system.posix_acl_access", AccessAcl()))
    GTEST_SKIP() << "no ACLs here";
  ASSERT_TRUE(ReplaceFile("users.qdv", "new"));
  EXPECT_EQ(Attribute(dir.Host("users.qdv"), "system.posix_acl_access"), AccessAcl());
  EXPECT_EQ(ModeOf(dir.Host("users.qdv")), 0640u);
}

// Refused names: the file and the other names stay as they were, nothing is left beside
// them, and the notice says which file and why.
struct RefusedCase {
  const char* name;
  std::function<void(const TempDir&)> lay;
  const char* notice;
  bool needsRoot = false;  // to give a link to another user
};

uid_t Daemon() {
  const passwd* entry = ::getpwnam("daemon");
  return entry ? entry->pw_uid : 1;
}

// A link of the system account daemon's at `relative`, leading to `target`.
void ForeignLink(const TempDir& d, const std::string& target, const std::string& relative) {
  fs::create_symlink(target, d.Host(relative));
  ASSERT_EQ(::lchown(d.Host(relative).c_str(), Daemon(), Daemon()), 0);
}

const RefusedCase kRefused[] = {
    {"HardLinks",
     [](const TempDir& d) {
       d.Write("box/users.qdv", "old");
       ASSERT_EQ(::link(d.Host("box/users.qdv").c_str(), d.Host("box/copy.qdv").c_str()), 0);
     },
     "users.qdv bleibt unber\x81hrt: mehrere harte Links"},
    {"LinkToNothing",
     [](const TempDir& d) {
       d.MakeDir("box");
       fs::create_symlink(d.Host("gone/users.qdv"), d.Host("box/users.qdv"));
     },
     "users.qdv bleibt unber\x81hrt: Link zeigt auf keine Datei"},
    {"Directory", [](const TempDir& d) { d.MakeDir("box/users.qdv"); },
     "users.qdv bleibt unber\x81hrt: keine Datei"},
    {"Fifo",
     [](const TempDir& d) {
       d.MakeDir("box");
       ASSERT_EQ(::mkfifo(d.Host("box/users.qdv").c_str(), 0644), 0);
     },
     "users.qdv bleibt unber\x81hrt: keine Datei"},
    // Root replacing the file at the target of another user's link would write wherever
    // that user wants.
    {"ForeignLinkAtTheFile",
     [](const TempDir& d) {
       d.Write("root/users.qdv", "old");
       d.MakeDir("box");
       ForeignLink(d, d.Host("root/users.qdv"), "box/users.qdv");
     },
     "users.qdv bleibt unber\x81hrt: symbolischer Link von daemon", true},
    {"ForeignLinkAtADirectory",
     [](const TempDir& d) {
       d.Write("root/users.qdv", "old");
       d.MakeDir("top");
       ForeignLink(d, d.Host("root"), "top/box");
       d.MakeDir("box");
     },
     "users.qdv bleibt unber\x81hrt: symbolischer Link von daemon", true},
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class FileGuardRefusedReplace : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(FileGuardRefusedReplace, ChangesNothingAndSaysWhy) {
  if (GetParam().needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to give a link away";
  TempDir dir;
  GetParam().lay(dir);
  // The second case reaches the file through the link at top/box.
  const std::string file = dir.Exists("top") ? "top\\box\\users.qdv" : "box\\users.qdv";
  const std::vector<std::string> before = Names(dir.Host("box"));
  std::string err;
  EXPECT_FALSE(ReplaceFile(file, "new", FileRole::kMailbox, &err));
  EXPECT_EQ(err, GetParam().notice);
  std::string later;  // the reason went to its caller alone: nothing is left for the next
  EXPECT_FALSE(FileLength("box\\none", &later));
  EXPECT_EQ(later, "");
  EXPECT_EQ(Names(dir.Host("box")), before);
  if (fs::is_regular_file(dir.Host("box/users.qdv"))) {
    EXPECT_EQ(dir.Read("box/users.qdv"), "old");
  }
  if (dir.Exists("root")) {
    EXPECT_EQ(Names(dir.Host("root")), std::vector<std::string>{"users.qdv"});
    EXPECT_EQ(dir.Read("root/users.qdv"), "old");
  }
}

INSTANTIATE_TEST_SUITE_P(Names, FileGuardRefusedReplace, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// The temporary file is made new under a name no one can work out ahead, and it never
// has more permission than the file it replaces, not even while it is written.
TEST(ReplacingWriter, TemporaryNameIsUnforeseeableAndNoMoreOpenThanTheTarget) {
  TempDir dir;
  dir.Write("users.qdv", "old");
  ::chmod(dir.Host("users.qdv").c_str(), 0640);
  ReplacingWriter first;
  ReplacingWriter second;
  ASSERT_TRUE(first.Open("users.qdv"));
  ASSERT_TRUE(second.Open("users.qdv"));
  std::vector<std::string> temps;
  for (const std::string& name : Names(dir.path()))
    if (name != "users.qdv") temps.push_back(name);
  ASSERT_EQ(temps.size(), 2u);
  const std::regex pattern(R"(\.users\.qdv\.dk[0-9A-Za-z]{6}\.tmp)");
  for (const std::string& name : temps) {
    EXPECT_TRUE(std::regex_match(name, pattern)) << name;
    EXPECT_EQ(name.find(std::to_string(::getpid())), std::string::npos) << name;
    EXPECT_EQ(ModeOf(dir.Host(name)), 0640u) << name;
  }
  first.Abandon();
  second.Abandon();
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"users.qdv"});
}

TEST(ReplaceFile, WorkingFileIsTheToolsAloneAndNeverWrittenThroughALink) {
  TempDir dir;
  dir.Write("temp/dpkr2.tmp", "old rows");
  ::chmod(dir.Host("temp/dpkr2.tmp").c_str(), 0644);
  ASSERT_TRUE(ReplaceFile("temp\\dpkr2.tmp", "rows", FileRole::kWorking));
  EXPECT_EQ(ModeOf(dir.Host("temp/dpkr2.tmp")), 0600u);

  dir.Write("passwd", "root:x:0:0\n");
  fs::create_symlink(dir.Host("passwd"), dir.Host("temp/dpkr4.tmp"));
  std::string err;
  EXPECT_FALSE(ReplaceFile("temp\\dpkr4.tmp", "links", FileRole::kWorking, &err));
  EXPECT_EQ(err, "dpkr4.tmp nicht benutzt: symbolischer Link");
  EXPECT_EQ(dir.Read("passwd"), "root:x:0:0\n");
  EXPECT_TRUE(fs::is_symlink(dir.Host("temp/dpkr4.tmp")));
}

TEST(CopyToWorkingFile, PlantedLinkIsNotFollowedAndTheCopyIsTheToolsAlone) {
  TempDir dir;
  dir.Write("box/users.qdv", "records");
  ::chmod(dir.Host("box/users.qdv").c_str(), 0664);
  ASSERT_TRUE(CopyToWorkingFile("box\\users.qdv", "box\\2users.qdv"));
  EXPECT_EQ(dir.Read("box/2users.qdv"), "records");
  EXPECT_EQ(ModeOf(dir.Host("box/2users.qdv")), 0600u);

  fs::remove(dir.Host("box/2users.qdv"));
  dir.Write("passwd", "root:x:0:0\n");
  fs::create_symlink(dir.Host("passwd"), dir.Host("box/2users.qdv"));
  std::string err;
  EXPECT_FALSE(CopyToWorkingFile("box\\users.qdv", "box\\2users.qdv", &err));
  EXPECT_EQ(err, "2users.qdv nicht benutzt: symbolischer Link");
  EXPECT_EQ(dir.Read("passwd"), "root:x:0:0\n");
  EXPECT_EQ(Names(dir.Host("box")), (std::vector<std::string>{"2users.qdv", "users.qdv"}));
}

// A working copy that is one name of a file with another name elsewhere would hand that
// file to the target's owner.
TEST(ReplaceFromWorkingCopy, RefusesAWorkingCopyOfSeveralNames) {
  TempDir dir;
  dir.Write("box/users.qdv", "old");
  dir.Write("shadow", "secret");
  ASSERT_EQ(::link(dir.Host("shadow").c_str(), dir.Host("box/2users.qdv").c_str()), 0);
  std::string err;
  EXPECT_FALSE(ReplaceFromWorkingCopy("box\\2users.qdv", "box\\users.qdv", {}, &err));
  EXPECT_EQ(err, "2users.qdv nicht benutzt: mehrere harte Links");
  EXPECT_EQ(dir.Read("box/users.qdv"), "old");
  EXPECT_EQ(dir.Read("shadow"), "secret");
}

TEST(OutputFile, CreateMakesANewFileAndRefusesALink) {
  TempDir dir;
  dir.Write("sort.tmp", "left from a stopped sort");
  ::chmod(dir.Host("sort.tmp").c_str(), 0644);
  OutputFile out;
  ASSERT_TRUE(out.Create("sort.tmp"));
  ASSERT_TRUE(out.Write("new"));
  ASSERT_TRUE(out.Finish(false));
  EXPECT_EQ(dir.Read("sort.tmp"), "new");
  EXPECT_EQ(ModeOf(dir.Host("sort.tmp")), 0600u);

  fs::remove(dir.Host("sort.tmp"));
  dir.Write("passwd", "root:x:0:0\n");
  fs::create_symlink(dir.Host("passwd"), dir.Host("sort.tmp"));
  std::string err;
  EXPECT_FALSE(out.Create("sort.tmp", &err));
  EXPECT_EQ(err, "sort.tmp nicht benutzt: symbolischer Link");
  EXPECT_EQ(dir.Read("passwd"), "root:x:0:0\n");
}

// Every reader and appender of the platform layer on a FIFO, and on a link to a device (a
// serial port waits for carrier when opened, a watchdog arms): none waits for a writer or
// a reader, none succeeds, and each says why.
TEST(FileGuard, AFifoIsNeitherReadNorAppendedTo) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "link to a device");
    TempDir dir;
    if (fifo) {
      ASSERT_EQ(::mkfifo(dir.Host("LIST.QDV").c_str(), 0644), 0);
    } else {
      fs::create_symlink("/dev/zero", dir.Host("LIST.QDV"));
    }
    const std::string notice = "LIST.QDV bleibt unber\x81hrt: keine Datei";
    const std::vector<std::pair<const char*, std::function<bool(std::string*)>>> uses = {
        {"ReadWholeFile",
         [](std::string* err) {
           std::string b;
           return ReadWholeFile("LIST.QDV", b, FileRole::kMailbox, err);
         }},
        {"AppendToFile",
         [](std::string* err) {
           return AppendToFile("LIST.QDV", "line\r\n", {}, AppendName::kGiven, nullptr, err);
         }},
        {"InputFile",
         [](std::string* err) {
           InputFile in;
           return in.Open("LIST.QDV", err);
         }},
        {"AppendingFile",
         [](std::string* err) {
           AppendingFile out;
           return out.Open("LIST.QDV", {}, err);
         }},
        {"FileExists", [](std::string* err) { return FileExists("LIST.QDV", err); }},
        {"DirectoryFiles",
         [](std::string* err) {
           DirectoryFiles files;
           std::string b;
           return files.Open(".") &&
                  files.ReadWhole(*files.Find("LIST.QDV"), b, FileRole::kMailbox, err);
         }},
    };
    for (const auto& [name, use] : uses) {
      EXPECT_EQ(InChild([&, use = use] {
                  std::string err;
                  return !use(&err) && err == notice;
                }),
                0)
          << name;
    }
    EXPECT_EQ(fs::is_fifo(dir.Host("LIST.QDV")), fifo);
  }
}

// A new file in the mailbox takes the group and bits of a file of its kind, so the mailbox
// can write it.
TEST(NewFile, TakesTheGroupAndBitsOfItsModel) {
  TempDir dir;
  dir.Write("board/LIST.QDV", "list");
  ::chmod(dir.Host("board/LIST.QDV").c_str(), 0660);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(dir.Host("board/LIST.QDV").c_str(), 0, 65534), 0);
  }
  ReplacingWriter mail;
  ASSERT_TRUE(mail.Open("board\\1000001", FileRole::kMailbox, "board\\LIST.QDV"));
  ASSERT_TRUE(mail.Write("mail") && mail.Commit());
  ASSERT_TRUE(AppendToFile("board\\U_DB0ABC.QDV", "line\r\n", "board\\LIST.QDV"));
  for (const char* name : {"board/1000001", "board/U_DB0ABC.QDV"}) {
    struct stat st {};
    ASSERT_EQ(::stat(dir.Host(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u) << name;
    if (root) {
      EXPECT_EQ(st.st_gid, 65534u) << name;
    }
  }
}

// A board's first list and mail, a first trigger file: with no file of their kind the
// directory says who works there. Its group, its bits without execute, and never writable
// in place by others; the tool's umask (root's, not the mailbox's) plays no part.
TEST(NewFile, WithoutAModelTakesTheGroupAndBitsOfItsDirectory) {
  const std::pair<mode_t, mode_t> kModes[] = {{0755, 0644}, {0770, 0660}, {0775, 0664},
                                              {0777, 0664}, {0700, 0600}, {02770, 0660}};
  const bool root = ::geteuid() == 0;
  const mode_t mask = ::umask(022);
  for (const auto& [directory, file] : kModes) {
    SCOPED_TRACE(std::to_string(directory));
    TempDir dir;
    dir.MakeDir("board");
    if (root) {
      ASSERT_EQ(::chown(dir.Host("board").c_str(), 0, 65534), 0);
    }
    ASSERT_EQ(::chmod(dir.Host("board").c_str(), directory), 0);
    ReplacingWriter list;
    ASSERT_TRUE(list.Open("board\\LIST.QDV", FileRole::kMailbox, "board\\none"));
    ASSERT_TRUE(list.Write("list") && list.Commit());
    EXPECT_EQ(list.newFileNotice(), "");
    ASSERT_TRUE(AppendToFile("board\\U_DB0ABC.QDV", "line\r\n", "board"));
    // A file of no kind of the mailbox's (an export, the settings) keeps the creation mask.
    ASSERT_TRUE(ReplaceFile("board\\DPKR.CFG", "settings"));
    EXPECT_EQ(ModeOf(dir.Host("board/DPKR.CFG")), 0644u);
    for (const char* name : {"board/LIST.QDV", "board/U_DB0ABC.QDV"}) {
      struct stat st {};
      ASSERT_EQ(::stat(dir.Host(name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, file) << name;
      EXPECT_EQ(st.st_uid, ::geteuid()) << name;
      if (root) {
        EXPECT_EQ(st.st_gid, 65534u) << name;
      }
    }
  }
  ::umask(mask);
}

// A neighbour's group the tool's user may not give: the new file keeps the user's own group
// without that group's bits, and the writer says which group it could not give.
TEST(NewFile, AGroupTheToolMayNotGiveStaysItsOwnWithANotice) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  TempDir dir;
  dir.MakeDir("board");
  ASSERT_EQ(::chown(dir.Host("board").c_str(), 65534, 0), 0);
  ASSERT_EQ(::chmod(dir.Host("board").c_str(), 0775), 0);
  EXPECT_EQ(InChild([&] {
              if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                return false;
              ReplacingWriter mail;
              return mail.Open("board\\1000001", FileRole::kMailbox, "board\\LIST.QDV") &&
                     mail.Write("mail") && mail.Commit() &&
                     mail.newFileNotice() ==
                         "Gruppe root nicht \x81"
                         "bertragbar";
            }),
            0);
  struct stat st {};
  ASSERT_EQ(::stat(dir.Host("board/1000001").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// Another user's link anywhere on the way leads nowhere: no reader reads through it, no
// writer writes through it, and root's file behind it stays as it is. The tool's own
// user's link is followed as before.
TEST(FileGuard, AForeignLinkIsFollowedByNoOperation) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  TempDir dir;
  dir.Write("root/LIST.QDV", "secret");
  ::chmod(dir.Host("root/LIST.QDV").c_str(), 0600);
  dir.MakeDir("tree");
  ForeignLink(dir, dir.Host("root"), "tree/board");
  const std::vector<std::pair<const char*, std::function<bool()>>> uses = {
      {"ReadWholeFile",
       [] {
         std::string b;
         return ReadWholeFile("tree\\board\\LIST.QDV", b);
       }},
      {"FileExists", [] { return FileExists("tree\\board\\LIST.QDV"); }},
      {"FileLength", [] { return FileLength("tree\\board\\LIST.QDV").has_value(); }},
      {"IsDirectory", [] { return IsDirectory("tree\\board"); }},
      {"ListDirectory",
       [] {
         std::vector<std::string> names;
         return ListDirectory("tree\\board", names);
       }},
      {"DirectoryFiles",
       [] {
         DirectoryFiles files;
         return files.Open("tree\\board");
       }},
      {"ReplaceFile", [] { return ReplaceFile("tree\\board\\LIST.QDV", "new"); }},
      {"NewFile", [] { return ReplaceFile("tree\\board\\1000001", "new"); }},
      {"AppendToFile", [] { return AppendToFile("tree\\board\\LIST.QDV", "line"); }},
      {"AppendToNewFile", [] { return AppendToFile("tree\\board\\U_X.QDV", "line"); }},
      {"DeleteFile", [] { return DeleteFile("tree\\board\\LIST.QDV"); }},
      {"DeleteFilesIn", [] { return DeleteFilesIn("tree\\board", {"LIST.QDV"}) > 0; }},
      {"CreateDirectory", [] { return CreateDirectory("tree\\board\\temp"); }},
  };
  for (const auto& [name, use] : uses) {
    EXPECT_FALSE(use()) << name;
    EXPECT_EQ(Names(dir.Host("root")), std::vector<std::string>{"LIST.QDV"}) << name;
    EXPECT_EQ(dir.Read("root/LIST.QDV"), "secret") << name;
  }
  std::string bytes;
  std::string err;
  EXPECT_FALSE(ReadWholeFile("tree\\board\\LIST.QDV", bytes, FileRole::kMailbox, &err));
  EXPECT_EQ(err, "LIST.QDV bleibt unber\x81hrt: symbolischer Link von daemon");
  // The same link of root's own leads where it points.
  ASSERT_EQ(::lchown(dir.Host("tree/board").c_str(), 0, 0), 0);
  EXPECT_TRUE(ReadWholeFile("tree\\board\\LIST.QDV", bytes));
  EXPECT_EQ(bytes, "secret");
}

// A name taken from the contents of a file (a list row's mail file) never leads through a
// link, not even one of the tool's own user: a mail file is never kept elsewhere.
TEST(FileGuard, AFileNamedByContentIsNeverReadOrReplacedThroughALink) {
  TempDir dir;
  dir.Write("elsewhere/passwd", "root:x:0:0\n");
  dir.MakeDir("board");
  fs::create_symlink(dir.Host("elsewhere/passwd"), dir.Host("board/1000001"));
  const std::string notice = "1000001 bleibt unber\x81hrt: symbolischer Link";
  std::string bytes;
  std::string err;
  EXPECT_FALSE(ReadWholeFile("board\\1000001", bytes, FileRole::kNamedByContent, &err));
  EXPECT_EQ(err, notice);
  err.clear();
  EXPECT_FALSE(ReplaceFile("board\\1000001", "mail", FileRole::kNamedByContent, &err));
  EXPECT_EQ(err, notice);
  err.clear();
  DirectoryFiles files;
  ASSERT_TRUE(files.Open("board"));
  EXPECT_FALSE(files.ReadWhole(*files.Find("1000001"), bytes, FileRole::kNamedByContent, &err));
  EXPECT_EQ(err, notice);
  EXPECT_EQ(dir.Read("elsewhere/passwd"), "root:x:0:0\n");
  EXPECT_EQ(Names(dir.Host("board")), std::vector<std::string>{"1000001"});
  EXPECT_EQ(Names(dir.Host("elsewhere")), std::vector<std::string>{"passwd"});
  // A mailbox file of the same name may be a link of the tool's user's.
  EXPECT_TRUE(ReadWholeFile("board\\1000001", bytes));
  // Nor is it read when it is one name of several: another name may be any file of the
  // same file system (where the kernel lets anyone link files of others').
  fs::remove(dir.Host("board/1000001"));
  ASSERT_EQ(::link(dir.Host("elsewhere/passwd").c_str(), dir.Host("board/1000001").c_str()), 0);
  err.clear();
  EXPECT_FALSE(ReadWholeFile("board\\1000001", bytes, FileRole::kNamedByContent, &err));
  EXPECT_EQ(err, "1000001 bleibt unber\x81hrt: mehrere harte Links");
}

// The directory swapped for a link to another one between any two steps of a replace:
// every later step (the temporary file, its owner and bits, the flush, the rename, the
// directory's flush, the clean-up) still works in the directory the replace found.
TEST(ReplaceFile, FinishesInTheDirectoryItFoundWhenThatIsSwappedBetweenSteps) {
  TempDir dir;
  const auto lay = [&] {
    for (const char* name : {"box", "box.old", "elsewhere"}) fs::remove_all(dir.Host(name));
    dir.Write("box/users.qdv", "old");
    dir.Write("box/2users.qdv", "new");
    ::chmod(dir.Host("box/2users.qdv").c_str(), 0600);
    dir.Write("elsewhere/users.qdv", "victim");
  };
  struct Replace {
    const char* name;
    std::function<bool()> replace;
    std::vector<std::string> namesAfter;  // in the directory found
  };
  const Replace replaces[] = {
      {"ReplaceFile",
       [] { return ReplaceFile("box\\users.qdv", "new"); },
       {"2users.qdv", "users.qdv"}},
      {"ReplaceFromWorkingCopy",
       [] { return ReplaceFromWorkingCopy("box\\2users.qdv", "box\\users.qdv"); },
       {"users.qdv"}},
  };
  for (const auto& [name, replace, namesAfter] : replaces) {
    lay();
    ResetFileChanges();
    ASSERT_TRUE(replace()) << name;
    const std::int64_t steps = FileChangesCounted();
    for (std::int64_t k = 1; k <= steps; ++k) {
      SCOPED_TRACE(std::string(name) + " swapped before step " + std::to_string(k));
      lay();
      ResetFileChanges();
      RunBeforeFileChanges([&dir, k](std::int64_t n) {
        if (n != k) return;
        fs::rename(dir.Host("box"), dir.Host("box.old"));
        fs::create_symlink(dir.Host("elsewhere"), dir.Host("box"));
      });
      EXPECT_TRUE(replace());
      ResetFileChanges();
      EXPECT_EQ(dir.Read("box.old/users.qdv"), "new");
      EXPECT_EQ(Names(dir.Host("box.old")), namesAfter);
      EXPECT_EQ(Names(dir.Host("elsewhere")), std::vector<std::string>{"users.qdv"});
      EXPECT_EQ(dir.Read("elsewhere/users.qdv"), "victim");
    }
  }
}

// The number of changes a run of `body` counts, and whether a kill at its last change
// leaves the file new.
struct LastChange {
  std::int64_t changes = 0;
  std::string fileAfterKill;
};

LastChange KillAtTheLastChange(const TempDir& dir, const std::function<void()>& body) {
  dir.Write("users.qdv", "old");
  ResetFileChanges();
  body();
  LastChange last;
  last.changes = FileChangesCounted();
  dir.Write("users.qdv", "old");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ResetFileChanges();
    KillAtFileChange(last.changes);
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  last.fileAfterKill = dir.Read("users.qdv");
  ResetFileChanges();
  return last;
}

// The directory is put on disk after the rename, as a change of its own: a kill there finds
// the new file in place. A working file's last change is its rename.
TEST(ReplaceFile, FlushesTheDirectoryAfterTheRenameAsACountedChange) {
  TempDir dir;
  const LastChange mailbox =
      KillAtTheLastChange(dir, [] { (void)ReplaceFile("users.qdv", "new"); });
  EXPECT_EQ(mailbox.fileAfterKill, "new");
  // A mail file a list row names is the mailbox's as much, put on disk step by step.
  const LastChange named = KillAtTheLastChange(
      dir, [] { (void)ReplaceFile("users.qdv", "new", FileRole::kNamedByContent); });
  EXPECT_EQ(named.changes, mailbox.changes);
  EXPECT_EQ(named.fileAfterKill, "new");
  const LastChange working =
      KillAtTheLastChange(dir, [] { (void)ReplaceFile("users.qdv", "new", FileRole::kWorking); });
  EXPECT_EQ(working.fileAfterKill, "old");
  const LastChange copied = KillAtTheLastChange(dir, [&] {
    dir.Write("2users.qdv", "new");
    ::chmod(dir.Host("2users.qdv").c_str(), 0600);
    (void)ReplaceFromWorkingCopy("2users.qdv", "users.qdv");  // killed on the way
  });
  EXPECT_EQ(copied.fileAfterKill, "new");
}

}  // namespace
}  // namespace dk
