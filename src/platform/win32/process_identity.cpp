// Windows has no root to give up: the tool works with the rights it was started with.
#include "platform/process_identity.h"

#include "platform/dos_path.h"
#include "platform/win32/windows_support.h"

namespace dk {

std::optional<Ownership> OwnershipOf(std::string_view dosName) {
  const DWORD attributes = ::GetFileAttributesW(win32::HostPath(dosName).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return Ownership{};
}

bool RunsAsRoot() {
  return false;
}

unsigned CurrentUser() {
  return 0;
}

std::string UserNameOf(unsigned uid) {
  return std::to_string(uid);
}

IdentitySwitch TakeDirectoryOwner(std::string_view) {
  return {};
}

}  // namespace dk
