/*
 * Starts a child process with its output and error streams sent to files in a new temporary
 * directory, waits for it, then reads the files back into a ProgramResult. Both RunDepotKeeper
 * forms put the binary's path in front of the arguments and end in RunProgram, where WaitWithin
 * does the waiting and any killing. ReadFileTree works on its own and turns a directory into a map
 * that tests can compare.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace dk::testing {

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Waits for the child until `limit` has passed, then kills it. False when it was killed.
bool WaitWithin(pid_t pid, std::chrono::milliseconds limit, int& status) {
  // The largest duration stands for no limit. It needs its own branch, since adding it to the
  // current time below would overflow.
  if (limit == std::chrono::milliseconds::max()) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    // WNOHANG gives 0 while the child still runs, so that case and an interrupted call go on to
    // the deadline.
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  // A killed child must still be collected, or it would stay behind as a zombie.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return false;
}

}  // namespace

// argv must hold at least the program's path, and PATH is not searched. If the directory or the
// child cannot be made, the result keeps its defaults, with status -1.
ProgramResult RunProgram(std::vector<std::string> argv, std::chrono::milliseconds limit) {
  std::string pattern = (fs::temp_directory_path() / "dkrun-XXXXXX").string();
  ProgramResult result;
  if (!::mkdtemp(pattern.data())) return result;
  const fs::path dir = pattern;
  const std::string outPath = (dir / "out").string();
  const std::string errPath = (dir / "err").string();

  // The pointers lead into argv's own strings, so argv must not change before the spawn.
  std::vector<char*> cargs;
  for (std::string& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, cargs[0], &actions, nullptr, cargs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) {
    int status = 0;
    result.timedOut = !WaitWithin(pid, limit, status);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return result;
}

ProgramResult RunDepotKeeper(const std::vector<std::string>& args,
                             std::chrono::milliseconds limit) {
  std::vector<std::string> argv = {DK_BINARY_DIR "/depotkeeper"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(std::move(argv), limit);
}

ProgramResult RunDepotKeeper(const std::vector<std::string>& args) {
  return RunDepotKeeper(args, std::chrono::milliseconds::max());
}

// A root that cannot be opened gives an empty map. Directories get no entry of their own, so an
// empty one does not show.
FileTree ReadFileTree(const std::string& root) {
  FileTree files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file())
      files[fs::relative(it->path(), root).generic_string()] = ReadAll(it->path());
  }
  return files;
}

}  // namespace dk::testing
