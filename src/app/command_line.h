// The program's arguments: none starts the screen, the others name a command.
#pragma once

#include <string>
#include <vector>

namespace dk {

enum class Command { Screen, Help, Version, Check, Purge, Sort, Append, UsageError };

struct CommandLine {
  Command command = Command::Screen;
  // check: the directory (none or one); purge: the boards, or the directory after --all;
  // sort: the file and the record size; append: the target and the file to append.
  std::vector<std::string> operands;
  bool allBoards = false;  // purge --all
  bool force = false;      // sort --force: a size that does not fit the file
  bool quiet = false;      // purge --quiet: only the boards with removals
  bool dryRun = false;     // purge --dry-run: tells what it would remove, changes nothing
  bool hostPaths = false;  // check --host-paths: the findings name host paths
  std::string error;       // what was wrong, for a usage error
};

// `args` are the arguments after the program's name. --help (-h) and --version (-V) win
// wherever they stand before "--"; after "--" every argument is an operand, so a file
// whose name begins with "-" can be named.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace dk
