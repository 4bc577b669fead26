// The lock beside a mailbox file, on real files: made, refused while its process runs,
// taken over when that process is gone, never through what stands at its name otherwise.
#include "platform/lock_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/working_files.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;

std::string PidLine(std::int64_t pid) {
  return std::to_string(pid) + "\n";
}

// This start of the system, as Linux names it.
std::string BootId() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  return id;
}

// What this process writes into a lock.
std::string OwnLock() {
  const std::string boot = BootId();
  return PidLine(::getpid()) + (boot.empty() ? "" : boot + "\n");
}

// The number of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(LockFile, NamesBesideTheFileInCapitals) {
  EXPECT_EQ(LockFileName("BOX\\users.qdv"), "BOX\\.USERS.QDV.dklock");
  EXPECT_EQ(LockFileName("BOX/USER/QA1ABC/LIST.QDV"), "BOX/USER/QA1ABC/.LIST.QDV.dklock");
  EXPECT_EQ(LockFileName("data.bin"), ".DATA.BIN.dklock");
  EXPECT_TRUE(IsLockFileName(".USERS.QDV.dklock"));
  for (const char* name : {"USERS.QDV.dklock", ".dklock", ".x.dklock.tmp", "LIST.QDV", ".x.dk"})
    EXPECT_FALSE(IsLockFileName(name)) << name;
}

TEST(LockFile, IsMadePrivateWithThePidAndGoesOnRelease) {
  TempDir dir;
  dir.Write("BOX/users.qdv", "records");
  {
    FileLock lock;
    std::string err;
    ASSERT_TRUE(lock.Take("BOX\\users.qdv", &err)) << err;
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(dir.Read("BOX/.USERS.QDV.dklock"), OwnLock());
    struct stat st {};
    ASSERT_EQ(::stat(dir.Host("BOX/.USERS.QDV.dklock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A signal would delete it.
    EXPECT_TRUE(IsWorkingFile("BOX\\.USERS.QDV.dklock"));
    const std::optional<LockHolder> holder = LockHolderOf("BOX\\.USERS.QDV.dklock");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->pid, ::getpid());
    EXPECT_TRUE(holder->running);
  }
  EXPECT_FALSE(dir.Exists("BOX/.USERS.QDV.dklock"));
  EXPECT_FALSE(IsWorkingFile("BOX\\.USERS.QDV.dklock"));
  EXPECT_EQ(dir.Read("BOX/users.qdv"), "records");
}

TEST(LockFile, AHeldLockIsRefusedAndKept) {
  TempDir dir;
  FileLock first;
  std::string err;
  ASSERT_TRUE(first.Take("users.qdv", &err));
  // Another spelling of the name is the same file, and the same lock.
  FileLock second;
  EXPECT_FALSE(second.Take("USERS.qdv", &err));
  EXPECT_EQ(err,
            "in Arbeit bei einem anderen DepotKeeper (Prozess " + std::to_string(::getpid()) + ")");
  EXPECT_FALSE(second.held());
  second.Release();
  EXPECT_EQ(dir.Read(".USERS.QDV.dklock"), OwnLock());
}

TEST(LockFile, AStaleLockIsTakenOver) {
  TempDir dir;
  const pid_t ended = EndedProcess();
  dir.Write(".USERS.QDV.dklock", PidLine(ended));
  const std::optional<LockHolder> holder = LockHolderOf(".USERS.QDV.dklock");
  ASSERT_TRUE(holder);
  EXPECT_FALSE(holder->running);
  FileLock lock;
  std::string err;
  ASSERT_TRUE(lock.Take("users.qdv", &err)) << err;
  EXPECT_EQ(dir.Read(".USERS.QDV.dklock"), OwnLock());
}

// Several tools that find one stale lock at the same moment: exactly one of them takes it
// over, the others find that one's lock and give way. Each holds what it got until all
// have tried.
TEST(LockFile, OfToolsTakingOverOneStaleLockAtOnceOneWins) {
  constexpr int kTools = 8;
  for (int round = 0; round < 5; ++round) {
    TempDir dir;
    dir.Write(".USERS.QDV.dklock", PidLine(EndedProcess()));
    int start[2];
    int results[2];
    int release[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(results), 0);
    ASSERT_EQ(::pipe(release), 0);
    std::vector<pid_t> tools;
    for (int i = 0; i < kTools; ++i) {
      const pid_t child = ::fork();
      if (child == 0) {
        char go;
        ::close(start[1]);
        ::close(release[1]);
        if (::read(start[0], &go, 1) < 0) ::_exit(3);  // all start when the pipe closes
        FileLock lock;
        std::string err;
        const char got = lock.Take("users.qdv", &err) && lock.held() ? 'y' : 'n';
        if (::write(results[1], &got, 1) != 1) ::_exit(3);
        if (::read(release[0], &go, 1) < 0) ::_exit(3);
        lock.Release();  // _exit runs no destructor
        ::_exit(0);
      }
      tools.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    ::close(results[1]);
    ::close(release[0]);
    std::string got;
    char c;
    while (got.size() < kTools && ::read(results[0], &c, 1) == 1) got += c;
    ::close(results[0]);
    EXPECT_EQ(std::count(got.begin(), got.end(), 'y'), 1) << got;
    ::close(release[1]);
    for (pid_t tool : tools) ::waitpid(tool, nullptr, 0);
    EXPECT_FALSE(dir.Exists(".USERS.QDV.dklock"));
  }
}

// After a restart the number in a stale lock may belong to another running process: the
// lock names the system's start it was made in, and one of an earlier start is stale.
TEST(LockFile, ALockOfAnEarlierStartOfTheSystemIsStale) {
  const std::string boot = BootId();
  if (boot.empty()) GTEST_SKIP() << "the system names no start";
  TempDir dir;
  dir.Write(".USERS.QDV.dklock", PidLine(::getpid()) + boot + "\n");
  std::optional<LockHolder> holder = LockHolderOf(".USERS.QDV.dklock");
  ASSERT_TRUE(holder);
  EXPECT_TRUE(holder->running);
  dir.Write(".USERS.QDV.dklock", PidLine(::getpid()) + "00000000-0000-0000-0000-000000000000\n");
  holder = LockHolderOf(".USERS.QDV.dklock");
  ASSERT_TRUE(holder);
  EXPECT_FALSE(holder->running);
  FileLock lock;
  std::string err;
  EXPECT_TRUE(lock.Take("users.qdv", &err)) << err;
  EXPECT_EQ(dir.Read(".USERS.QDV.dklock"), OwnLock());
}

// Whatever else stands at the lock's name is no lock of the tool's: it is refused and left
// as it is, a FIFO without waiting for a writer, a link without following it.
TEST(LockFile, WhatIsNoLockIsRefusedAndLeftAlone) {
  namespace fs = std::filesystem;
  const std::vector<std::function<void(const TempDir&)>> plants = {
      [](const TempDir& d) { d.Write(".USERS.QDV.dklock", ""); },
      [](const TempDir& d) { d.Write(".USERS.QDV.dklock", "12ab\n"); },
      [](const TempDir& d) { d.Write(".USERS.QDV.dklock", "0\n"); },
      [](const TempDir& d) { d.Write(".USERS.QDV.dklock", "123\nboot"); },
      [](const TempDir& d) { d.Write(".USERS.QDV.dklock", "123\na\nb\n"); },
      [](const TempDir& d) { d.MakeDir(".USERS.QDV.dklock"); },
      [](const TempDir& d) { ASSERT_EQ(::mkfifo(d.Host(".USERS.QDV.dklock").c_str(), 0600), 0); },
      [](const TempDir& d) {
        d.Write("elsewhere", PidLine(EndedProcess()));
        fs::create_symlink(d.Host("elsewhere"), d.Host(".USERS.QDV.dklock"));
      },
      [](const TempDir& d) { fs::create_symlink(d.Host("nothing"), d.Host(".USERS.QDV.dklock")); },
  };
  for (std::size_t i = 0; i < plants.size(); ++i) {
    TempDir dir;
    plants[i](dir);
    const auto before = fs::symlink_status(dir.Host(".USERS.QDV.dklock")).type();
    FileLock lock;
    std::string err;
    EXPECT_FALSE(lock.Take("users.qdv", &err)) << i;
    EXPECT_EQ(err, ".USERS.QDV.dklock ist keine Sperrdatei von DepotKeeper") << i;
    EXPECT_EQ(fs::symlink_status(dir.Host(".USERS.QDV.dklock")).type(), before) << i;
    EXPECT_FALSE(dir.Exists("nothing"));
  }
}

// A directory where no file can be made (here: one that is gone) stops nothing.
TEST(LockFile, WhereNoLockCanBeMadeTheToolGoesOnWithout) {
  TempDir dir;
  FileLock lock;
  std::string err;
  EXPECT_TRUE(lock.Take("gone\\users.qdv", &err));
  EXPECT_FALSE(lock.held());
  EXPECT_EQ(err, "");
}

// A stale lock in a directory the tool may not write is left there, and the tool works on
// without a lock, as where none can be made at all. Played by a child without root's
// rights.
TEST(LockFile, AStaleLockThatCannotBeDeletedStopsNothing) {
  TempDir dir;
  dir.Write("ro/.USERS.QDV.dklock", PidLine(EndedProcess()));
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir.Host("ro").c_str(), 0555), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::getuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
    FileLock lock;
    std::string err;
    const bool goesOn = lock.Take(dir.Host("ro/users.qdv"), &err) && !lock.held();
    ::_exit(goesOn ? 0 : 1);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(dir.Exists("ro/.USERS.QDV.dklock"));
  ::chmod(dir.Host("ro").c_str(), 0755);
}

}  // namespace
}  // namespace dk
