#include "platform/dos_path.h"
#include "platform/process.h"
#include "platform/windows_command_line.h"
#include "platform/windows_support.h"

namespace dk {

namespace {

bool IsFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The program file by the system's own search (the program's directory, the system
// directories, the current directory, PATH), ".exe" added when the name has no extension.
std::wstring SearchProgram(const std::wstring& name) {
  wchar_t found[MAX_PATH * 4];
  const DWORD n = ::SearchPathW(nullptr, name.c_str(), L".exe", MAX_PATH * 4, found, nullptr);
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
  const std::size_t start = editorCommand.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  const std::size_t end = editorCommand.find(' ', start);
  const std::string program = editorCommand.substr(start, end - start);
  if (EqualNoCase(program, "EDIT")) return {"notepad"};
  return {};
}

bool SystemProgramRunner::Run(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  const std::string program = FindProgram(argv[0]);
  if (program.empty()) return false;
  std::wstring commandLine = win32::Widen(WindowsCommandLine(argv));

  console_.ReleaseTerminal();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const bool started =
      ::CreateProcessW(win32::Widen(program).c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                       0, nullptr, nullptr, &startup, &process) != 0;
  if (started) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  console_.ReclaimTerminal();
  return started;
}

}  // namespace dk
