// The Windows calls by which the platform layer changes files, each counted through
// AllowFileChange (fault_injection.h) before it is made, as file_changes.h counts the POSIX
// ones. A refused write or flush fails with ERROR_DISK_FULL, as on a full disk.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/fault_injection.h"
#include "platform/win32/windows_support.h"

namespace dk::file_changes {

inline BOOL Refused() {
  ::SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

// Writes at the file pointer (or at the end, for a file opened to append).
inline BOOL Write(HANDLE file, const void* data, DWORD size, DWORD* written) {
  if (!AllowFileChange(true)) return Refused();
  return ::WriteFile(file, data, size, written, nullptr);
}

inline BOOL WriteAt(HANDLE file, const void* data, DWORD size, std::uint64_t offset,
                    DWORD* written) {
  if (!AllowFileChange(true)) return Refused();
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return ::WriteFile(file, data, size, written, &at);
}

inline BOOL Sync(HANDLE file) {
  if (!AllowFileChange(true)) return Refused();
  return ::FlushFileBuffers(file);
}

// An open that may create or empty the file. Every handle lets others read, write, delete
// and rename, as POSIX does: the tool renames files that it holds open.
inline HANDLE OpenToWrite(const std::wstring& path, DWORD access, DWORD disposition,
                          DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  AllowFileChange(false);
  return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, disposition, flags, nullptr);
}

// A new file named `prefix`, six letters and digits no one can work out ahead, and `suffix`,
// its name in `path`. CREATE_NEW takes no file that is there and follows no link at the name:
// when a name is taken, another is drawn.
inline HANDLE CreateTemporary(const std::wstring& prefix, const std::wstring& suffix, DWORD access,
                              DWORD flags, std::wstring& path) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::wstring mark = win32::UnforeseeableMark();
    if (mark.empty()) break;
    path = prefix + mark + suffix;
    HANDLE file = OpenToWrite(path, access, CREATE_NEW, flags);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  path.clear();
  return INVALID_HANDLE_VALUE;
}

inline BOOL Unlink(const std::wstring& path) {
  AllowFileChange(false);
  return ::DeleteFileW(path.c_str());
}

// Renames over an existing target; the rename is on disk when it returns.
inline BOOL Rename(const std::wstring& from, const std::wstring& to) {
  AllowFileChange(false);
  return ::MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// Puts `replacement` in the place of the existing `target`, which keeps its attributes and
// access rights. When this fails the target still has its name and its old contents.
inline BOOL Replace(const std::wstring& target, const std::wstring& replacement) {
  AllowFileChange(false);
  return ::ReplaceFileW(target.c_str(), replacement.c_str(), nullptr,
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
}

inline BOOL Truncate(HANDLE file, std::uint64_t length) {
  AllowFileChange(false);
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(length);
  return ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

// Cuts the file back to `length` only when it still ends at `end`, looked at right before
// the cut: 1 when it ends elsewhere (someone wrote after `end`), so nothing is cut; -1 when
// the cut failed.
inline int CutBackIfEndsAt(HANDLE file, std::uint64_t end, std::uint64_t length) {
  AllowFileChange(false);
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file, &size)) return -1;
  if (static_cast<std::uint64_t>(size.QuadPart) != end) return 1;
  FILE_END_OF_FILE_INFO cut{};
  cut.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  return ::SetFileInformationByHandle(file, FileEndOfFileInfo, &cut, sizeof cut) ? 0 : -1;
}

// Deletes the open file once every handle to it is closed.
inline BOOL DeleteOnClose(HANDLE file) {
  AllowFileChange(false);
  FILE_DISPOSITION_INFO dispose{TRUE};  // its one member, which windows.h's macros rename
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose);
}

inline BOOL MakeDirectory(const std::wstring& path) {
  AllowFileChange(false);
  return ::CreateDirectoryW(path.c_str(), nullptr);
}

// Writes all of `data`, in as many calls as it takes.
inline bool WriteAll(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min(size, win32::kLargestCall));
    if (!Write(file, data, piece, &written) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace dk::file_changes
