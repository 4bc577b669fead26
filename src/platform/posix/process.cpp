/*
 * Finds programs along PATH and runs them in the foreground with the terminal handed over. Run
 * resolves argv[0] through FindProgram, has the console let go of the terminal, forks, waits for
 * the child and takes the terminal back before it judges the result. An empty ProgramEnd tells the
 * caller that the program was not found or could not be started.
 */
#include "platform/process.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_path.h"

namespace dk {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> PathDirectories() {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::vector<std::string> dirs;
  std::string dir;
  // The added colon closes the last entry, so nothing is left over after the loop. An empty entry
  // means the current directory: "/bin:" gives "/bin" and ".".
  for (char c : all + ":") {
    if (c == ':') {
      dirs.push_back(dir.empty() ? "." : dir);
      dir.clear();
    } else {
      dir += c;
    }
  }
  return dirs;
}

}  // namespace

std::string FindProgram(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) {
    const std::string path = MatchHostPath(name);
    return IsExecutableFile(path) ? path : "";
  }
  auto dirs = PathDirectories();
  // The exact spelling is tried in the whole PATH first, so "ls" in the last directory wins over
  // "LS" in the first.
  for (const auto& dir : dirs)
    if (IsExecutableFile(dir + "/" + name)) return dir + "/" + name;
  for (const auto& dir : dirs) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) continue;
    std::string found;
    while (dirent* e = ::readdir(d)) {
      std::string entry = e->d_name;
      if (EqualNoCase(entry, name) && IsExecutableFile(dir + "/" + entry)) {
        found = dir + "/" + entry;
        break;
      }
    }
    ::closedir(d);
    if (!found.empty()) return found;
  }
  return "";
}

std::vector<std::string> StandInEditors(const std::string&) {
  return {};
}

ProgramEnd SystemProgramRunner::Run(const std::vector<std::string>& argv) {
  if (argv.empty()) return {};
  std::string program = FindProgram(argv[0]);
  if (program.empty()) return {};
  std::vector<char*> args;
  // The pointers lead into argv's own strings, which stay alive until the child has called execv.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  console_.ReleaseTerminal();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::execv(program.c_str(), args.data());
    ::_exit(127);
  }
  int status = 0;
  if (pid > 0)
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  console_.ReclaimTerminal();
  // 127 is the child's own report that the program could not be executed.
  if (pid <= 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 127)) return {};
  // An end by signal is reported as shells do it: signal 9 gives 128 + 9 = 137.
  return {true, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

}  // namespace dk
