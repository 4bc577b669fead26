// Helpers for the tests of the tool's identity as root: existing accounts only (daemon,
// 65534, a uid no account has), and children for whatever cannot be undone in the test
// process (a change of identity, a capability given up).
#pragma once

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace dk::testing {

struct Account {
  uid_t uid;
  gid_t gid;
  std::string name;
  std::string home;
};

// The system account `daemon`, which every Debian system has.
inline Account Daemon() {
  const passwd* entry = ::getpwnam("daemon");
  if (!entry) return {1, 1, "daemon", "/usr/sbin"};
  return {entry->pw_uid, entry->pw_gid, entry->pw_name, entry->pw_dir};
}

// A uid that no account of the machine has.
inline uid_t UidWithoutAccount() {
  uid_t uid = 42420;
  while (::getpwuid(uid)) ++uid;
  return uid;
}

// Gives `path` and everything below it to the user and group (links themselves).
inline void ChownTree(const std::string& path, uid_t uid, gid_t gid) {
  EXPECT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
    EXPECT_EQ(::lchown(entry.path().c_str(), uid, gid), 0) << entry.path();
}

// Runs `body` in a child that SIGALRM ends when it hangs: 0 when body gave true.
inline int InChild(const std::function<bool()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(10);
    bool ok = false;
    try {
      ok = body();
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Takes `capability` (CAP_SETUID, CAP_SETGID) from this process for good, from its
// bounding set too, so programs it starts as root lack it as well: root that may not
// change its identity. False when the system does not let it.
inline bool GiveUpCapability(int capability) {
  if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  const unsigned bit = 1u << (capability % 32);
  data[capability / 32].effective &= ~bit;
  data[capability / 32].permitted &= ~bit;
  data[capability / 32].inheritable &= ~bit;
  return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace dk::testing
