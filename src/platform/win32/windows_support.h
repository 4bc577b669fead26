// <windows.h> for the Windows files of the platform layer, and the text conversions they
// share. Host paths inside the tool are UTF-8; the wide (UTF-16) forms exist only here.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

// windows.h names these as macros; the platform layer has functions of the same names.
#undef CopyFile
#undef CreateDirectory
#undef DeleteFile
#undef ReplaceFile

namespace dk::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
// The wide host path of a DOS name (ToHostPath); in the extended-length form when it is
// too long for the plain one.
std::wstring HostPath(std::string_view dosName);
// The same of a host path (UTF-8).
std::wstring WideHostPath(std::string_view hostPath);
// An absolute path in the extended-length form (\\?\C:\..., \\?\UNC\server\share\...)
// when it is too long for the plain one; otherwise, or when in that form already, as it is.
std::wstring ExtendedLengthPath(const std::wstring& fullPath);
// A host directory (UTF-8) as the start of its entries' paths: its wide host path (so in
// the extended-length form when too long for the plain one) ending in a separator, ready
// for an entry's name or the "*" of a listing.
std::wstring DirectoryPrefix(std::string_view hostDirectory);

// The absolute form of a host path (relative to the current directory); the path itself
// when it cannot be made.
std::wstring FullPath(const std::wstring& path);
// The absolute wide host path of a DOS name, so that a later change of the current
// directory cannot send a deletion or a release elsewhere.
std::wstring AbsoluteHostPath(std::string_view dosName);

// Six letters and digits from the system's random source, for the names of temporary files
// no one can work out ahead; empty when the source fails.
std::wstring UnforeseeableMark();

// A CRT file descriptor stands for a Win32 handle in the classes shared with the POSIX
// files, which keep an int.
int AdoptHandle(HANDLE handle);
HANDLE HandleOf(int fd);
void CloseDescriptor(int fd);

// Reads up to `size` bytes at the file pointer: how many came (fewer at the end of the
// file), or -1 on an error.
std::int64_t ReadUpTo(HANDLE file, char* data, std::size_t size);
// The length of an open file; 0 when it cannot be told.
std::uint64_t SizeOf(HANDLE file);
// ReadFile and WriteFile take a DWORD size: larger pieces go in calls of this size.
inline constexpr std::size_t kLargestCall = std::size_t{1} << 30;

}  // namespace dk::win32
