// The real binary (build/depotkeeper) run as a child process in the current directory, for
// the tests of its command line: exit status, standard output and standard error.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace dk::testing {

struct ProgramResult {
  int status = -1;        // the exit status; -1 when it did not end normally
  bool timedOut = false;  // killed for running longer than it was given
  std::string out;
  std::string err;
};

// `args` after the program's name. Standard input is /dev/null.
ProgramResult RunDepotKeeper(const std::vector<std::string>& args);
// The same, killed after `limit`: a program that waits forever fails a test instead of
// hanging it.
ProgramResult RunDepotKeeper(const std::vector<std::string>& args, std::chrono::milliseconds limit);

// Any program, `argv[0]` its path, run the same way.
ProgramResult RunProgram(std::vector<std::string> argv, std::chrono::milliseconds limit);

// Every regular file below `root` with its bytes, by path relative to `root`.
using FileTree = std::map<std::string, std::string>;
FileTree ReadFileTree(const std::string& root);

}  // namespace dk::testing
