#include "platform/win32/windows_support.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>

#include "platform/dos_path.h"

// After windows.h: RtlGenRandom (advapi32's SystemFunction036), the random source of rand_s.
#include <ntsecapi.h>

namespace dk::win32 {

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::wstring ExtendedLengthPath(const std::wstring& fullPath) {
  // Below the limit of a directory name (MAX_PATH less room for an 8.3 file name) every
  // call takes the path as it is.
  constexpr std::size_t kPlainLimit = MAX_PATH - 12;
  if (fullPath.size() < kPlainLimit || fullPath.starts_with(L"\\\\?\\") ||
      fullPath.starts_with(L"\\\\.\\"))
    return fullPath;
  if (fullPath.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + fullPath.substr(2);
  return L"\\\\?\\" + fullPath;
}

std::wstring HostPath(std::string_view dosName) {
  return WideHostPath(ToHostPath(dosName));
}

std::wstring WideHostPath(std::string_view hostPath) {
  const std::wstring path = Widen(hostPath);
  // A path too long for the plain form goes in its extended-length form, which takes no
  // "." or ".." and no "/": the full path resolves them first.
  const std::wstring full = ExtendedLengthPath(FullPath(path));
  return full.starts_with(L"\\\\?\\") ? full : path;
}

std::wstring DirectoryPrefix(std::string_view hostDirectory) {
  const std::wstring directory = WideHostPath(hostDirectory);
  if (directory.empty()) return directory;
  // "C:" stays as it is: it names drive C's current directory, not its root.
  const wchar_t last = directory.back();
  if (last == L'\\' || last == L'/' || last == L':') return directory;
  return directory + L"\\";
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD n = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (n == 0 || n >= size) return path;
  full.resize(n);
  return full;
}

std::wstring AbsoluteHostPath(std::string_view dosName) {
  return FullPath(HostPath(dosName));
}

std::wstring UnforeseeableMark() {
  constexpr std::wstring_view kAlphabet =
      L"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  unsigned char random[6];
  if (!::RtlGenRandom(random, sizeof random)) return L"";
  std::wstring mark;
  for (unsigned char byte : random) mark += kAlphabet[byte % kAlphabet.size()];
  return mark;
}

int AdoptHandle(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return -1;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) ::CloseHandle(handle);
  return fd;
}

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

void CloseDescriptor(int fd) {
  if (fd >= 0) ::_close(fd);
}

std::int64_t ReadUpTo(HANDLE file, char* data, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    DWORD n = 0;
    const DWORD piece = static_cast<DWORD>(std::min(size - got, kLargestCall));
    if (!::ReadFile(file, data + got, piece, &n, nullptr)) return -1;
    if (n == 0) break;
    got += n;
  }
  return static_cast<std::int64_t>(got);
}

std::uint64_t SizeOf(HANDLE file) {
  LARGE_INTEGER size{};
  return ::GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

}  // namespace dk::win32
