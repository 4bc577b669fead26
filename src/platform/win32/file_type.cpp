// Windows has no FIFOs or devices in the file system's names the tool uses; a reparse point
// (a symbolic link or a junction) stands for a link.
#include "platform/file_type.h"

#include "platform/win32/windows_support.h"

namespace dk {

FileType FileTypeOf(std::string_view dosName) {
  const DWORD attributes = ::GetFileAttributesW(win32::HostPath(dosName).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileType::kMissing;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileType::kSymbolicLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileType::kDirectory;
  return FileType::kRegular;
}

}  // namespace dk
