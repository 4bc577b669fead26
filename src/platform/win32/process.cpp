#include "platform/process.h"

#include <algorithm>

#include "platform/dos_path.h"
#include "platform/internal/windows_command_line.h"
#include "platform/win32/windows_support.h"

namespace dk {

namespace {

bool IsFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring SystemDirectory(UINT (*ask)(LPWSTR, UINT)) {
  wchar_t directory[MAX_PATH + 1];
  const UINT n = ask(directory, MAX_PATH + 1);
  return n == 0 || n > MAX_PATH ? L"" : std::wstring(directory, n);
}

bool IsAbsolute(const std::wstring& directory) {
  if (directory.starts_with(L"\\\\")) return true;  // a network share
  return directory.size() >= 3 && directory[1] == L':' &&
         (directory[2] == L'\\' || directory[2] == L'/');
}

std::wstring EnvironmentPath() {
  const DWORD size = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return L"";
  std::wstring path(size, L'\0');
  const DWORD n = ::GetEnvironmentVariableW(L"PATH", path.data(), size);
  path.resize(n < size ? n : 0);
  return path;
}

// Where the program is looked for, in this order: the system directories, the absolute
// directories of PATH, and only then the current directory, so that a "notepad.exe" left
// in a mailbox directory is never started in place of the system's.
std::wstring SearchOrder() {
  std::wstring order =
      SystemDirectory(::GetSystemDirectoryW) + L";" + SystemDirectory(::GetWindowsDirectoryW);
  const std::wstring path = EnvironmentPath();
  for (std::size_t start = 0; start < path.size();) {
    const std::size_t end = std::min(path.find(L';', start), path.size());
    const std::wstring directory = path.substr(start, end - start);
    if (IsAbsolute(directory)) order += L";" + directory;
    start = end + 1;
  }
  return order + L";.";
}

// The program file by that order, ".exe" added when the name has no extension.
std::wstring SearchProgram(const std::wstring& name) {
  wchar_t found[MAX_PATH * 4];
  const DWORD n =
      ::SearchPathW(SearchOrder().c_str(), name.c_str(), L".exe", MAX_PATH * 4, found, nullptr);
  if (n == 0 || n >= MAX_PATH * 4 || !IsFile(found)) return L"";
  return found;
}

}  // namespace

std::string FindProgram(const std::string& name) {
  if (name.empty()) return "";
  const std::wstring wide = win32::Widen(name);
  // A name with a directory is taken as it is (or with ".exe" added).
  if (wide.find_first_of(L"\\/:") != std::wstring::npos) {
    if (IsFile(wide)) return name;
    if (IsFile(wide + L".exe")) return name + ".exe";
    return "";
  }
  return win32::Narrow(SearchProgram(wide));
}

std::vector<std::string> StandInEditors(const std::string& editorCommand) {
  const std::vector<std::string> words = EditorWords(editorCommand);
  if (!words.empty() && EqualNoCase(words.front(), "EDIT")) return {"notepad"};
  return {};
}

ProgramEnd SystemProgramRunner::Run(const std::vector<std::string>& argv) {
  if (argv.empty()) return {};
  const std::string program = FindProgram(argv[0]);
  if (program.empty()) return {};
  std::wstring commandLine = win32::Widen(WindowsCommandLine(argv));

  console_.ReleaseTerminal();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const bool started =
      ::CreateProcessW(win32::Widen(program).c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                       0, nullptr, nullptr, &startup, &process) != 0;
  DWORD status = 0;
  if (started) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    if (!::GetExitCodeProcess(process.hProcess, &status)) status = 1;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  console_.ReclaimTerminal();
  if (!started) return {};
  return {true, static_cast<int>(status)};
}

}  // namespace dk
