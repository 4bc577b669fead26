// The program's arguments: none starts the screen, the others name a command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dk {

enum class Command {
  Screen,
  Help,
  Version,
  Check,
  Purge,
  Sort,
  Append,
  List,
  Erase,
  Undo,
  UsageError
};

// What `undo` does.
enum class UndoAction { kTakeBack, kList, kForget };

struct CommandLine {
  Command command = Command::Screen;
  // check: the directory (none or one); purge: the boards, or the directory after --all;
  // sort: the file and the record size; append: the target and the file to append;
  // list: the kind (users, boxes, bids or a board) and the directory (none or one);
  // erase: the kind (users, boxes or bids) and the directory; undo: the directory (none or
  // one).
  std::vector<std::string> operands;
  bool allBoards = false;               // purge --all
  bool force = false;                   // sort --force: a size that does not fit the file
  bool quiet = false;                   // purge --quiet: only the boards with removals
  bool noUndo = false;                  // purge --no-undo: the mail files deleted for real
  bool hostPaths = false;               // check --host-paths: the findings name host paths
  std::string error;                    // what was wrong, for a usage error
  std::vector<std::string> conditions;  // list and erase: each --where, as written
  bool csv = false;                     // list --csv
  bool fieldNames = false;              // list --fields
  // purge and erase --dry-run: tell what they would remove, change nothing
  bool dryRun = false;
  // undo: what it does, and the number of the operation to take back (0: the newest).
  UndoAction undo = UndoAction::kTakeBack;
  std::uint64_t undoNumber = 0;
};

// `args` are the arguments after the program's name. --help (-h) and --version (-V) win
// wherever they stand before "--"; after "--" every argument is an operand, so a file
// whose name begins with "-" can be named.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace dk
