// The program's arguments: none starts the screen, the others name a command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dk {

enum class Command { Screen, Help, Version, Check, Purge, Sort, Append, Undo, UsageError };

// What `undo` does.
enum class UndoAction { kTakeBack, kList, kForget };

struct CommandLine {
  Command command = Command::Screen;
  // check: the directory (none or one); purge: the boards, or the directory after --all;
  // sort: the file and the record size; append: the target and the file to append; undo:
  // the directory (none or one).
  std::vector<std::string> operands;
  bool allBoards = false;  // purge --all
  bool force = false;      // sort --force: a size that does not fit the file
  // undo: what it does, and the number of the operation to take back (0: the newest).
  UndoAction undo = UndoAction::kTakeBack;
  std::uint64_t undoNumber = 0;
  std::string error;  // what was wrong, for a usage error
};

// `args` are the arguments after the program's name. --help (-h) and --version (-V) win
// wherever they stand.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace dk
