/*
 * Takes identity, size and time stamps of files, and reads the system clock on the same scale, so
 * that a stamp can be set against the present moment. A stamp asked for by name opens a handle for
 * the purpose, while one for an open file uses the caller's; both end in the same query. The last
 * write time for display goes its own way, by name and in local time.
 */
#include "platform/file_stamp.h"

#include "platform/internal/file_system_clock.h"
#include "platform/internal/open_file_stamp.h"
#include "platform/win32/windows_support.h"

namespace dk {

namespace {

// File times count 100 ns steps since 1601; only their differences matter here.
std::int64_t Nanoseconds(std::int64_t fileTime) {
  return fileTime * 100;
}

std::int64_t Nanoseconds(const FILETIME& t) {
  return Nanoseconds(
      static_cast<std::int64_t>((std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime));
}

// Gives nothing when either query fails or the handle is a directory's, so a stamp is never half
// filled. The handle stays open for the caller to close.
std::optional<FileStamp> StampOfHandle(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  const bool known = ::GetFileInformationByHandle(file, &info) &&
                     ::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic);
  if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  FileStamp stamp;
  stamp.device = info.dwVolumeSerialNumber;
  // The index tells files apart only within one volume, hence the serial number beside it. High 1
  // and low 2 make 4294967298.
  stamp.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  stamp.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  stamp.modifiedNs = Nanoseconds(info.ftLastWriteTime);
  // The change time of the file's entry, which no program sets back by the usual calls.
  stamp.changedNs = Nanoseconds(basic.ChangeTime.QuadPart);
  return stamp;
}

}  // namespace

std::int64_t FileSystemNow() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  return Nanoseconds(now);
}

void PauseAMillisecond() {
  ::Sleep(1);
}

std::optional<FileStamp> StampOf(std::string_view dosName) {
  // Asking for attributes alone lets the open succeed even where another program shares the file
  // with no one.
  HANDLE file = ::CreateFileW(win32::HostPath(dosName).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileStamp> stamp = StampOfHandle(file);
  ::CloseHandle(file);
  return stamp;
}

std::optional<FileStamp> StampOfOpenFile(int fd) {
  return StampOfHandle(win32::HandleOf(fd));
}

std::optional<LocalTime> LastWrittenAt(std::string_view dosName) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(win32::HostPath(dosName).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  FILETIME local;
  SYSTEMTIME t;
  if (!::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) ||
      !::FileTimeToSystemTime(&local, &t)) {
    return std::nullopt;
  }
  return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace dk
