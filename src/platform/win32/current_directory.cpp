#include "platform/current_directory.h"

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/win32/windows_support.h"

namespace dk {

std::string CurrentDirectoryName() {
  wchar_t path[MAX_PATH + 1];
  const DWORD length = ::GetCurrentDirectoryW(MAX_PATH + 1, path);
  if (length == 0 || length > MAX_PATH) return ".";
  return Utf8ToCp437(win32::Narrow(std::wstring_view(path, length)));
}

std::string AbsoluteHostName(std::string_view dosName) {
  const std::string host = Utf8ToCp437(ToHostPath(dosName));
  const bool absolute = host.starts_with("\\") || (host.size() > 2 && host[1] == ':');
  if (absolute) return host;
  const std::string directory = CurrentDirectoryName();
  return directory.ends_with("\\") ? directory + host : directory + "\\" + host;
}

// The directory's access list decides at the write itself; a refused write is then told as
// a file not written.
bool MayWriteCurrentDirectory() {
  return true;
}

std::string EffectiveUserName() {
  wchar_t name[257];
  DWORD length = 257;
  if (!::GetUserNameW(name, &length) || length == 0) return "?";
  return Utf8ToCp437(win32::Narrow(std::wstring_view(name, length - 1)));
}

}  // namespace dk
