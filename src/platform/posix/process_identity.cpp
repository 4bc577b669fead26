#include "platform/process_identity.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_path.h"

namespace dk {

namespace {

// What the switch needs of the new user; a user without a passwd entry keeps the
// directory's group and no others.
struct Account {
  uid_t uid = 0;
  gid_t gid = 0;
  bool known = false;
  std::string name;  // as the system spells it
  std::string home;
};

Account AccountOf(uid_t uid, gid_t directoryGroup) {
  Account account{uid, directoryGroup, false, std::to_string(uid), "/"};
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  if (found) {
    account.gid = found->pw_gid;
    account.known = true;
    account.name = found->pw_name;
    account.home = found->pw_dir;
  }
  return account;
}

std::string SwitchAccount(const Account& account) {
  // Groups first: once the user is given up, they can no longer be set.
  const int groups =
      account.known ? ::initgroups(account.name.c_str(), account.gid) : ::setgroups(0, nullptr);
  if (groups != 0) return "Gruppen nicht setzbar";
  if (::setresgid(account.gid, account.gid, account.gid) != 0) return "Gruppe nicht setzbar";
  if (::setresuid(account.uid, account.uid, account.uid) != 0) return "Benutzer nicht setzbar";
  uid_t ruid, euid, suid;
  gid_t rgid, egid, sgid;
  if (::getresuid(&ruid, &euid, &suid) != 0 || ::getresgid(&rgid, &egid, &sgid) != 0 ||
      ruid != account.uid || euid != account.uid || suid != account.uid || rgid != account.gid ||
      egid != account.gid || sgid != account.gid)
    return "Wechsel nicht wirksam";
  // A way back to root would undo the point of the switch.
  if (account.uid != 0 && ::setuid(0) == 0) return std::string("Wechsel nicht endgültig"_cp);
  return "";
}

// The editor and whatever it starts see the user they run as.
void NameInEnvironment(const Account& account) {
  ::setenv("HOME", account.home.c_str(), 1);
  ::setenv("USER", account.name.c_str(), 1);
  ::setenv("LOGNAME", account.name.c_str(), 1);
}

}  // namespace

std::optional<Ownership> OwnershipOf(std::string_view dosName) {
  struct stat st;
  if (::stat(ToHostPath(dosName).c_str(), &st) != 0) return std::nullopt;
  return Ownership{st.st_uid, st.st_gid, (st.st_mode & (S_IWGRP | S_IWOTH)) != 0};
}

bool RunsAsRoot() {
  return ::geteuid() == 0;
}

unsigned CurrentUser() {
  return ::geteuid();
}

std::string UserNameOf(unsigned uid) {
  return Utf8ToCp437(AccountOf(uid, 0).name);
}

IdentitySwitch TakeDirectoryOwner(std::string_view dosDirectory) {
  IdentitySwitch outcome;
  if (!RunsAsRoot()) return outcome;
  struct stat st;
  const std::string host = ToHostPath(dosDirectory);
  if (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid == 0) return outcome;
  const Account account = AccountOf(st.st_uid, st.st_gid);
  outcome.user = Utf8ToCp437(account.name);
  outcome.failure = SwitchAccount(account);
  outcome.ok = outcome.failure.empty();
  outcome.taken = outcome.ok;
  if (outcome.ok) NameInEnvironment(account);
  return outcome;
}

}  // namespace dk
