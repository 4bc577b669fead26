// The rights the tool works with. Started as root on a mailbox that belongs to another user,
// the tool takes that user's identity, as su and sudo -u do, before it opens any file of the
// mailbox: the kernel then refuses what the mailbox's user may not do (write through a link
// planted by a user of the mailbox, replace a file outside the tree), and new files belong
// to the mailbox's user. The switch cannot be undone. On Windows there is nothing to take.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dk {

// Who owns a file or directory (a symbolic link followed), and whether its group or others
// may write it.
struct Ownership {
  unsigned user = 0;
  unsigned group = 0;
  bool groupOrOthersMayWrite = false;
};

// None when the name does not exist.
std::optional<Ownership> OwnershipOf(std::string_view dosName);

// The effective user is root: the tool may take another identity, and must for a mailbox
// of another user.
bool RunsAsRoot();
// The effective user the tool runs as.
unsigned CurrentUser();

// The name of a user as the sysop knows it, in code page 437; the number when the system has
// no entry for it.
std::string UserNameOf(unsigned uid);

struct IdentitySwitch {
  bool ok = true;       // false: the tool must stop, before it touches anything
  bool taken = false;   // the tool now runs as `user`
  std::string user;     // the user it runs as when `taken`, or the one it could not become
  std::string failure;  // why the switch failed, for the sysop
};

// When the effective user is root and `dosDirectory` belongs to another user, takes that
// user's identity for good: his groups (those of his passwd entry; a user without one gets
// the directory's group alone), then real, effective and saved group and user, checked
// afterwards. HOME, USER and LOGNAME then name him, for the editor. A directory of root's, a
// missing one or a start by another user leaves the tool as it is.
IdentitySwitch TakeDirectoryOwner(std::string_view dosDirectory);

}  // namespace dk
