#include "platform/new_file.h"

#include <algorithm>

#include "platform/win32/file_changes.h"
#include "platform/win32/windows_support.h"

namespace dk {

namespace fc = file_changes;

bool WriteNewFile(std::string_view dosName, std::string_view bytes,
                  std::string* /*err: links are POSIX's*/) {
  const std::wstring host = win32::HostPath(dosName);
  // CREATE_NEW fails on any name that is there, a symbolic link included.
  HANDLE file = fc::OpenToWrite(host, GENERIC_WRITE, CREATE_NEW);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min(bytes.size(), win32::kLargestCall));
    DWORD written = 0;
    ok = fc::Write(file, bytes.data(), piece, &written) && written > 0;
    bytes.remove_prefix(written);
  }
  ok = ok && fc::Sync(file);
  ok = ::CloseHandle(file) && ok;
  if (!ok) fc::Unlink(host);
  return ok;
}

}  // namespace dk
