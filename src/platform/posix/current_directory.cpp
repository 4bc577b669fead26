/*
 * Answers where the process stands and as whom it acts, with paths and names converted to code
 * page 437.
 */
#include "platform/current_directory.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>

#include "platform/cp437.h"
#include "platform/dos_path.h"

namespace dk {

std::string CurrentDirectoryName() {
  char path[PATH_MAX];
  if (!::getcwd(path, sizeof path)) return ".";
  return Utf8ToCp437(path);
}

std::string AbsoluteHostName(std::string_view dosName) {
  const std::string host = Utf8ToCp437(ToHostPath(dosName));
  if (host.starts_with("/")) return host;
  const std::string directory = CurrentDirectoryName();
  // In the root directory the name already ends in a slash: "/" and "A.TXT" give "/A.TXT", not
  // "//A.TXT".
  return directory.ends_with("/") ? directory + host : directory + "/" + host;
}

bool MayWriteCurrentDirectory() {
  // The effective user decides, as it does for the writes themselves.
  return ::faccessat(AT_FDCWD, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

std::string EffectiveUserName() {
  const uid_t uid = ::geteuid();
  const passwd* entry = ::getpwuid(uid);
  // A user without a passwd entry is named by the number.
  return entry ? Utf8ToCp437(entry->pw_name) : std::to_string(uid);
}

}  // namespace dk
