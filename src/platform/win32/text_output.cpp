#include "platform/text_output.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/win32/windows_support.h"

// After <windows.h>, which it needs.
#include <shellapi.h>

namespace dk {

namespace {

HANDLE StandardHandle(int fd) {
  return ::GetStdHandle(fd == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode);
}

}  // namespace

// A console window takes the text as UTF-16; a file or pipe gets UTF-8, as on POSIX hosts.
void StdStream::WriteUtf8(std::string_view utf8) {
  HANDLE handle = StandardHandle(fd_);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    failed_ = true;
    return;
  }
  if (IsConsole(handle)) {
    const std::wstring wide = win32::Widen(utf8);
    DWORD written = 0;
    if (!::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr))
      failed_ = true;
    return;
  }
  std::size_t done = 0;
  while (done < utf8.size()) {
    DWORD written = 0;
    if (!::WriteFile(handle, utf8.data() + done, static_cast<DWORD>(utf8.size() - done), &written,
                     nullptr) ||
        written == 0) {
      failed_ = true;
      return;
    }
    done += written;
  }
}

bool StdStream::IsTerminal() const {
  return IsConsole(StandardHandle(fd_));
}

// UTF-16 as UTF-8, none when it is not valid UTF-16 (a lone surrogate).
std::optional<std::string> NarrowExactly(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0,
                                      nullptr, nullptr);
  if (n <= 0) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), n, nullptr,
                        nullptr);
  return utf8;
}

// The arguments as Windows holds them, in UTF-16 (argv has them in the ANSI code page).
std::vector<std::string> CommandLineArguments(int, char**, std::string* err) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) {
    const std::optional<std::string> utf8 = NarrowExactly(wide[i]);
    std::optional<std::string> arg = utf8 ? Utf8ToCp437Exactly(*utf8) : std::nullopt;
    if (!arg) {
      *err = RefusedArgumentText(i, Utf8ToCp437Shown(win32::Narrow(wide[i])));
      args.clear();
      break;
    }
    args.push_back(std::move(*arg));
  }
  ::LocalFree(wide);
  return args;
}

bool ChangeDirectory(std::string_view dosName) {
  return ::SetCurrentDirectoryW(win32::HostPath(dosName).c_str()) != 0;
}

}  // namespace dk
