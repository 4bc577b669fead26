// What a replace keeps of the file it replaces, and the names the platform layer refuses
// to read, append to or replace, on real files in a temporary directory.
#include "platform/file_guard.h"

#include <gtest/gtest.h>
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
};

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
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusedReplace : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedReplace, ChangesNothingAndSaysWhy) {
  TempDir dir;
  GetParam().lay(dir);
  const std::vector<std::string> before = Names(dir.Host("box"));
  TakeFileNotice();
  EXPECT_FALSE(ReplaceFile("box\\users.qdv", "new"));
  EXPECT_EQ(TakeFileNotice(), GetParam().notice);
  EXPECT_EQ(TakeFileNotice(), "");  // taken
  EXPECT_EQ(Names(dir.Host("box")), before);
  if (fs::is_regular_file(dir.Host("box/users.qdv"))) {
    EXPECT_EQ(dir.Read("box/users.qdv"), "old");
  }
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedReplace, ::testing::ValuesIn(kRefused),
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
  EXPECT_FALSE(ReplaceFile("temp\\dpkr4.tmp", "links", FileRole::kWorking));
  EXPECT_EQ(TakeFileNotice(), "dpkr4.tmp nicht benutzt: symbolischer Link");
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
  EXPECT_FALSE(CopyToWorkingFile("box\\users.qdv", "box\\2users.qdv"));
  EXPECT_EQ(TakeFileNotice(), "2users.qdv nicht benutzt: symbolischer Link");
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
  EXPECT_FALSE(ReplaceFromWorkingCopy("box\\2users.qdv", "box\\users.qdv"));
  EXPECT_EQ(TakeFileNotice(), "2users.qdv nicht benutzt: mehrere harte Links");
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
  EXPECT_FALSE(out.Create("sort.tmp"));
  EXPECT_EQ(TakeFileNotice(), "sort.tmp nicht benutzt: symbolischer Link");
  EXPECT_EQ(dir.Read("passwd"), "root:x:0:0\n");
}

// Every reader and appender of the platform layer on a FIFO: none waits for a writer or a
// reader, none succeeds, and each says why.
TEST(FileThatIsAFifo, IsNeitherReadNorAppendedTo) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.Host("LIST.QDV").c_str(), 0644), 0);
  const std::string notice = "LIST.QDV bleibt unber\x81hrt: keine Datei";
  const std::vector<std::pair<const char*, std::function<bool()>>> uses = {
      {"ReadWholeFile",
       [] {
         std::string b;
         return ReadWholeFile("LIST.QDV", b);
       }},
      {"AppendToFile", [] { return AppendToFile("LIST.QDV", "line\r\n"); }},
      {"InputFile",
       [] {
         InputFile in;
         return in.Open("LIST.QDV");
       }},
      {"AppendingFile",
       [] {
         AppendingFile out;
         return out.Open("LIST.QDV");
       }},
      {"FileExists", [] { return FileExists("LIST.QDV"); }},
  };
  for (const auto& [name, use] : uses) {
    EXPECT_EQ(InChild([&, use = use] {
                TakeFileNotice();
                return !use() && TakeFileNotice() == notice;
              }),
              0)
        << name;
  }
  EXPECT_TRUE(fs::is_fifo(dir.Host("LIST.QDV")));
}

// A new file in the mailbox takes the group and bits of a file of its kind, so the mailbox
// can write it; without one it gets the usual creation mask.
TEST(NewFile, TakesTheBitsOfItsModelOrTheCreationMask) {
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
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(AppendToFile("board\\M_DB0ABC.QDV", "line\r\n"));
  ::umask(mask);
  for (const char* name : {"board/1000001", "board/U_DB0ABC.QDV"}) {
    struct stat st {};
    ASSERT_EQ(::stat(dir.Host(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u) << name;
    if (root) {
      EXPECT_EQ(st.st_gid, 65534u) << name;
    }
  }
  EXPECT_EQ(ModeOf(dir.Host("board/M_DB0ABC.QDV")), 0644u);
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
  const LastChange mailbox = KillAtTheLastChange(dir, [] { ReplaceFile("users.qdv", "new"); });
  EXPECT_EQ(mailbox.fileAfterKill, "new");
  const LastChange working =
      KillAtTheLastChange(dir, [] { ReplaceFile("users.qdv", "new", FileRole::kWorking); });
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
