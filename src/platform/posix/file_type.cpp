/*
 * Sorts a file by its mode bits, looking at the name itself with lstat, so a link is reported as a
 * link.
 */
#include "platform/file_type.h"

#include <sys/stat.h>

#include "platform/dos_path.h"
#include "platform/posix/file_guard.h"

namespace dk {

FileType file_guard::TypeOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileType::kRegular;
  if (S_ISDIR(mode)) return FileType::kDirectory;
  if (S_ISLNK(mode)) return FileType::kSymbolicLink;
  if (S_ISFIFO(mode)) return FileType::kFifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileType::kDevice;
  return FileType::kOther;
}

FileType FileTypeOf(std::string_view dosName) {
  struct stat st;
  // Every failure counts as missing, a directory that denies access included.
  if (::lstat(ToHostPath(dosName).c_str(), &st) != 0) return FileType::kMissing;
  return file_guard::TypeOfMode(st.st_mode);
}

}  // namespace dk
