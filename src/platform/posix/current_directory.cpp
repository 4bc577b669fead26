#include "platform/current_directory.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>

#include "platform/cp437.h"

namespace dk {

std::string CurrentDirectoryName() {
  char path[PATH_MAX];
  if (!::getcwd(path, sizeof path)) return ".";
  return Utf8ToCp437(path);
}

bool MayWriteCurrentDirectory() {
  // The effective user decides, as it does for the writes themselves.
  return ::faccessat(AT_FDCWD, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

std::string EffectiveUserName() {
  const uid_t uid = ::geteuid();
  const passwd* entry = ::getpwuid(uid);
  return entry ? Utf8ToCp437(entry->pw_name) : std::to_string(uid);
}

}  // namespace dk
