/*
 * Hands a parsed command line to the function that runs its command and returns that function's
 * status as the exit status. Help and version are answered on the spot with 0, and list and erase
 * get a clock made here for the one call.
 */
#include "app/run_command.h"

#include "app/check_command.h"
#include "app/command_help.h"
#include "app/erase_command.h"
#include "app/file_commands.h"
#include "app/list_command.h"
#include "app/purge_command.h"
#include "app/undo_command.h"

namespace dk {

namespace {

constexpr int kUsage = 2;

}  // namespace

int RunCommand(const CommandLine& line, TextOutput& out, TextOutput& err) {
  switch (line.command) {
    case Command::Help:
      out.Write(HelpText());
      return 0;
    case Command::Version:
      out.WriteLine(VersionLine());
      return 0;
    case Command::Check:
      return RunCheckCommand(line.operands, out, err, line.hostPaths);
    case Command::Purge:
      return RunPurgeCommand(line, out, err);
    case Command::Sort:
      return RunSortCommand(line.operands, line.force, err);
    case Command::Append:
      return RunAppendCommand(line.operands, out, err);
    case Command::List: {
      SystemClock clock;
      return RunListCommand(line, clock, out, err);
    }
    case Command::Erase: {
      SystemClock clock;
      return RunEraseCommand(line, clock, out, err);
    }
    case Command::Undo:
      return RunUndoCommand(line, out, err);
    // Neither value is run here: both leave the switch for the usage text and kUsage. Without a
    // default label, a compiler can warn when a new Command has no case.
    case Command::Screen:
    case Command::UsageError:
      break;
  }
  err.Write(UsageText(line.error));
  return kUsage;
}

}  // namespace dk
