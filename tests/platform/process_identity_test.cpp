// Taking the identity of a directory's owner as root. The switch cannot be undone, so each
// test makes it in a child; the accounts are the machine's own (daemon, a uid without one).
#include "platform/process_identity.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/no_screen_console.h"
#include "platform/process.h"
#include "support/other_identity.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::Account;
using testing::InChild;
using testing::TempDir;

bool RunsAs(uid_t uid, gid_t gid) {
  uid_t r, e, s;
  gid_t rg, eg, sg;
  return ::getresuid(&r, &e, &s) == 0 && ::getresgid(&rg, &eg, &sg) == 0 && r == uid && e == uid &&
         s == uid && rg == gid && eg == gid && sg == gid;
}

std::vector<gid_t> Groups() {
  std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
  groups.resize(
      static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
  return groups;
}

std::vector<gid_t> GroupsOf(const Account& account) {
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  ::getgrouplist(account.name.c_str(), account.gid, groups.data(), &count);
  groups.resize(static_cast<std::size_t>(count));
  return groups;
}

bool Sorted(std::vector<gid_t> a, std::vector<gid_t> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

struct ProcessIdentityTest : ::testing::Test {
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "only root changes its identity";
    dir.MakeDir("MB");
  }
  TempDir dir;
  Account daemon = testing::Daemon();
};

// As su and sudo -u would: his primary group and his others, for good, and the editor the
// tool starts sees his name and home.
TEST_F(ProcessIdentityTest, TakesTheDirectoryOwnerWithHisGroupsForGood) {
  testing::ChownTree(dir.Host("MB"), daemon.uid, daemon.gid);
  EXPECT_EQ(InChild([&] {
              const IdentitySwitch outcome = TakeDirectoryOwner("MB\\");
              NoScreenConsole console;
              SystemProgramRunner runner(console);
              const bool editorRan =
                  runner.Run({"sh", "-c", "echo $(id -u) $HOME $USER $LOGNAME > MB/seen"}).started;
              return outcome.ok && outcome.taken && outcome.user == daemon.name &&
                     RunsAs(daemon.uid, daemon.gid) && Sorted(Groups(), GroupsOf(daemon)) &&
                     ::setuid(0) != 0 && ::seteuid(0) != 0 && Env("HOME") == daemon.home &&
                     editorRan;
            }),
            0);
  EXPECT_EQ(dir.Read("MB/seen"), std::to_string(daemon.uid) + " " + daemon.home + " " +
                                     daemon.name + " " + daemon.name + "\n");
  // A file the tool makes is the mailbox user's.
  struct stat st;
  ASSERT_EQ(::stat(dir.Host("MB/seen").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, daemon.uid);
  EXPECT_EQ(st.st_gid, daemon.gid);
}

TEST_F(ProcessIdentityTest, OwnerWithoutAccountGetsTheDirectorysGroupAndNoOthers) {
  const uid_t uid = testing::UidWithoutAccount();
  const gid_t gid = uid + 1;
  testing::ChownTree(dir.Host("MB"), uid, gid);
  EXPECT_EQ(InChild([&] {
              const IdentitySwitch outcome = TakeDirectoryOwner("MB");
              return outcome.ok && outcome.taken && outcome.user == std::to_string(uid) &&
                     RunsAs(uid, gid) && Groups().empty() && Env("USER") == std::to_string(uid) &&
                     Env("HOME") == "/";
            }),
            0);
}

// Root's own mailbox, a mailbox not there, and a start by another user than root leave the
// tool as it is.
TEST_F(ProcessIdentityTest, KeepsItsIdentityWhereThereIsNoneToTake) {
  EXPECT_EQ(InChild([&] {
              const IdentitySwitch outcome = TakeDirectoryOwner("MB");
              return outcome.ok && !outcome.taken && RunsAs(0, 0);
            }),
            0);
  EXPECT_EQ(InChild([&] {
              const IdentitySwitch outcome = TakeDirectoryOwner("NOSUCH");
              return outcome.ok && !outcome.taken && RunsAs(0, 0);
            }),
            0);
  testing::ChownTree(dir.Host("MB"), daemon.uid, daemon.gid);
  EXPECT_EQ(InChild([&] {
              if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                  ::setresuid(65534, 65534, 65534) != 0)
                return false;
              const IdentitySwitch outcome = TakeDirectoryOwner("MB");
              return outcome.ok && !outcome.taken && RunsAs(65534, 65534);
            }),
            0);
}

struct Refusal {
  int capability;
  const char* failure;
};

// Root that may not change its groups or its user (a container's confinement, a dropped
// capability): the tool is told, and has not become anyone else.
TEST_F(ProcessIdentityTest, RefusalIsToldAndTheToolKeepsWhatItWas) {
  testing::ChownTree(dir.Host("MB"), daemon.uid, daemon.gid);
  for (const Refusal& refusal : {Refusal{CAP_SETGID, "Gruppen nicht setzbar"},
                                 Refusal{CAP_SETUID, "Benutzer nicht setzbar"}}) {
    SCOPED_TRACE(refusal.failure);
    EXPECT_EQ(InChild([&] {
                if (!testing::GiveUpCapability(refusal.capability)) return false;
                const IdentitySwitch outcome = TakeDirectoryOwner("MB");
                return !outcome.ok && !outcome.taken && outcome.user == daemon.name &&
                       outcome.failure == refusal.failure && ::getuid() == 0 && ::geteuid() == 0;
              }),
              0);
  }
}

}  // namespace
}  // namespace dk
