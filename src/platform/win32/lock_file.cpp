#include "platform/lock_file.h"

#include <optional>
#include <string>

#include "platform/win32/windows_support.h"
#include "platform/working_files.h"

namespace dk {

namespace {

constexpr int kAttempts = 3;
constexpr DWORD kMostPidBytes = 32;

bool Running(std::int64_t pid) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // A process Windows does not let the tool look at is one that runs.
  if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
}

// Digits and a line end, nothing else.
std::optional<std::int64_t> PidIn(HANDLE file) {
  char bytes[kMostPidBytes];
  DWORD n = 0;
  if (!::ReadFile(file, bytes, sizeof bytes, &n, nullptr) || n == 0 || n == sizeof bytes)
    return std::nullopt;
  std::int64_t pid = 0;
  DWORD i = 0;
  for (; i < n && bytes[i] >= '0' && bytes[i] <= '9'; ++i) pid = pid * 10 + (bytes[i] - '0');
  if (i == 0 || pid <= 0 || i != n - 1 || bytes[i] != '\n') return std::nullopt;
  return pid;
}

// The lock opened for reading; a link (a reparse point) is opened as itself and refused.
HANDLE OpenLock(const std::wstring& host) {
  return ::CreateFileW(host.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool IsRegular(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

std::optional<std::int64_t> HolderOf(const std::wstring& host, bool& exists) {
  HANDLE file = OpenLock(host);
  exists = file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_NOT_FOUND;
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<std::int64_t> pid = IsRegular(file) ? PidIn(file) : std::nullopt;
  ::CloseHandle(file);
  return pid;
}

}  // namespace

std::optional<LockHolder> LockHolderOf(std::string_view lockDosName) {
  bool exists = false;
  const std::optional<std::int64_t> pid = HolderOf(win32::HostPath(lockDosName), exists);
  if (!pid) return std::nullopt;
  return LockHolder{*pid, Running(*pid)};
}

// The lock is open, without delete sharing, as long as it is held, and goes when the
// handle closes, also when the process ends any other way: a stale lock is one whose
// process went before the file did, and only a lock no one holds open can be deleted.
bool FileLock::Take(std::string_view dosName, std::string* err) {
  Release();
  const std::string name = LockFileName(dosName);
  const std::wstring host = win32::AbsoluteHostPath(name);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    HANDLE file =
        ::CreateFileW(host.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      RegisterWorkingFile(name);
      const std::string pid = std::to_string(::GetCurrentProcessId()) + "\n";
      DWORD written = 0;
      if (!::WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr) ||
          written != pid.size()) {
        ::CloseHandle(file);
        UnregisterWorkingFile(name);
        return true;
      }
      name_ = name;
      handle_ = reinterpret_cast<std::intptr_t>(file);
      return true;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS &&
        error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)
      return true;
    bool exists = false;
    const std::optional<std::int64_t> pid = HolderOf(host, exists);
    if (!exists) {
      if (error == ERROR_ACCESS_DENIED) return true;  // a directory the tool may not write
      continue;
    }
    if (pid && Running(*pid)) {
      *err = HeldLockText(*pid);
      return false;
    }
    if (!pid) {
      *err = ForeignLockText(name);
      return false;
    }
    if (!::DeleteFileW(host.c_str())) {
      // A stale lock the tool may not delete stops nothing; one still open is held.
      if (::GetLastError() == ERROR_ACCESS_DENIED) return true;
      *err = HeldLockText(*pid);
      return false;
    }
  }
  *err = ForeignLockText(name);
  return false;
}

void FileLock::Release() {
  if (handle_ == kNone) return;
  ::CloseHandle(reinterpret_cast<HANDLE>(handle_));  // deletes the file
  UnregisterWorkingFile(name_);
  handle_ = kNone;
  name_.clear();
}

}  // namespace dk
