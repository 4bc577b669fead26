#include "app/command_line.h"

#include <algorithm>
#include <string_view>

namespace dk {

namespace {

// The arguments before "--", where options stand, and the operands after it.
struct Arguments {
  std::vector<std::string> options;
  std::vector<std::string> operands;
};

Arguments SplitAtEndOfOptions(std::vector<std::string> args) {
  const auto end = std::find(args.begin(), args.end(), "--");
  if (end == args.end()) return {std::move(args), {}};
  Arguments split;
  split.operands.assign(end + 1, args.end());
  args.erase(end, args.end());
  split.options = std::move(args);
  return split;
}

bool Has(const std::vector<std::string>& args, std::string_view a, std::string_view b) {
  return std::any_of(args.begin(), args.end(),
                     [&](const std::string& arg) { return arg == a || arg == b; });
}

// Takes `flag` out of the options, wherever it stands: whether it was there.
bool TakeFlag(Arguments& args, std::string_view flag) {
  const auto taken = std::remove(args.options.begin(), args.options.end(), flag);
  const bool found = taken != args.options.end();
  args.options.erase(taken, args.options.end());
  return found;
}

CommandLine Only(Command command) {
  CommandLine line;
  line.command = command;
  return line;
}

CommandLine UsageError(std::string error) {
  CommandLine line;
  line.command = Command::UsageError;
  line.error = std::move(error);
  return line;
}

bool IsNegativeNumber(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-' &&
         std::all_of(arg.begin() + 1, arg.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr std::size_t kNoNumber = static_cast<std::size_t>(-1);

// Operands of a command: none may look like an option, but the one at `numberAt` may be a
// negative number, for the command to refuse as the number it is.
std::string FirstOption(const std::vector<std::string>& operands, std::size_t numberAt) {
  for (std::size_t i = 0; i < operands.size(); ++i) {
    const std::string& arg = operands[i];
    if (i == numberAt && IsNegativeNumber(arg)) continue;
    if (arg.size() > 1 && arg[0] == '-') return arg;
  }
  return "";
}

// The options left are operands too, and none of them may look like an option; those after
// "--" may.
CommandLine WithOperands(Command command, Arguments args, std::size_t least, std::size_t most,
                         std::size_t numberAt = kNoNumber) {
  if (const std::string option = FirstOption(args.options, numberAt); !option.empty())
    return UsageError("unbekannte Option " + option);
  std::vector<std::string> operands = std::move(args.options);
  operands.insert(operands.end(), args.operands.begin(), args.operands.end());
  if (operands.size() < least) return UsageError("zu wenige Argumente");
  if (operands.size() > most) return UsageError("zu viele Argumente");
  CommandLine line;
  line.command = command;
  line.operands = std::move(operands);
  return line;
}

// --quiet, --dry-run and --no-undo may stand anywhere before the boards, --all first of the
// rest.
CommandLine ParsePurge(Arguments args) {
  const bool quiet = TakeFlag(args, "--quiet");
  const bool dryRun = TakeFlag(args, "--dry-run");
  const bool noUndo = TakeFlag(args, "--no-undo");
  const bool all = !args.options.empty() && args.options[0] == "--all";
  if (all) args.options.erase(args.options.begin());
  CommandLine line =
      all ? WithOperands(Command::Purge, std::move(args), 0, 1)
          : WithOperands(Command::Purge, std::move(args), 1, static_cast<std::size_t>(-1));
  if (line.command != Command::Purge) return line;
  line.allBoards = all;
  line.quiet = quiet;
  line.dryRun = dryRun;
  line.noUndo = noUndo;
  return line;
}

CommandLine ParseCheck(Arguments args) {
  const bool hostPaths = TakeFlag(args, "--host-paths");
  CommandLine line = WithOperands(Command::Check, std::move(args), 0, 1);
  line.hostPaths = hostPaths && line.command == Command::Check;
  return line;
}

// --force may stand anywhere among the operands of sort.
CommandLine ParseSort(Arguments args) {
  const bool force = TakeFlag(args, "--force");
  // The size "-1" is a size the sort refuses, not an option.
  CommandLine line = WithOperands(Command::Sort, std::move(args), 2, 2, 1);
  line.force = force && line.command == Command::Sort;
  return line;
}

// The options of list and erase may stand anywhere before "--" among their operands:
// --where COND (or --where=COND) for both, --csv and --fields for list, --dry-run for erase.
CommandLine ParseSelecting(Command command, Arguments split) {
  const std::vector<std::string>& args = split.options;
  const bool listing = command == Command::List;
  CommandLine line;
  std::vector<std::string> operands;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--where") {
      if (i + 1 == args.size()) return UsageError("--where ohne Bedingung");
      line.conditions.push_back(args[++i]);
    } else if (arg.starts_with("--where=")) {
      line.conditions.push_back(arg.substr(8));
    } else if (listing && arg == "--csv") {
      line.csv = true;
    } else if (listing && arg == "--fields") {
      line.fieldNames = true;
    } else if (!listing && arg == "--dry-run") {
      line.dryRun = true;
    } else {
      operands.push_back(arg);
    }
  }
  // An erase of everything is no call anyone means.
  if (!listing && line.conditions.empty()) return UsageError("erase ohne --where");
  CommandLine parsed =
      WithOperands(command, {std::move(operands), std::move(split.operands)}, 1, 2);
  if (parsed.command == Command::UsageError) return parsed;
  line.command = command;
  line.operands = std::move(parsed.operands);
  return line;
}

bool IsNumber(const std::string& arg) {
  return !arg.empty() && arg.size() < 10 &&
         std::all_of(arg.begin(), arg.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// undo [N] [DIR], undo --list [DIR], undo --forget [DIR]: --list and --forget may stand
// anywhere before "--"; a first operand of digits only is the number of the operation.
CommandLine ParseUndo(Arguments args) {
  const bool list = TakeFlag(args, "--list");
  const bool forget = TakeFlag(args, "--forget");
  if (list && forget) return UsageError("undo: --list oder --forget");
  std::uint64_t number = 0;
  if (!list && !forget && !args.options.empty() && IsNumber(args.options[0])) {
    number = std::stoull(args.options[0]);
    if (number == 0) return UsageError("undo: Nummer ab 1");
    args.options.erase(args.options.begin());
  }
  CommandLine line = WithOperands(Command::Undo, std::move(args), 0, 1);
  line.undo = list ? UndoAction::kList : forget ? UndoAction::kForget : UndoAction::kTakeBack;
  line.undoNumber = number;
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  Arguments split = SplitAtEndOfOptions(args);
  if (Has(split.options, "--help", "-h")) return Only(Command::Help);
  if (Has(split.options, "--version", "-V")) return Only(Command::Version);
  if (split.options.empty()) return UsageError("kein Befehl vor --");
  const std::string name = split.options[0];
  split.options.erase(split.options.begin());
  if (name == "check") return ParseCheck(std::move(split));
  if (name == "purge") return ParsePurge(std::move(split));
  if (name == "sort") return ParseSort(std::move(split));
  if (name == "append") return WithOperands(Command::Append, std::move(split), 2, 2);
  if (name == "list") return ParseSelecting(Command::List, std::move(split));
  if (name == "erase") return ParseSelecting(Command::Erase, std::move(split));
  if (name == "undo") return ParseUndo(std::move(split));
  if (name.size() > 1 && name[0] == '-') return UsageError("unbekannte Option " + name);
  return UsageError("unbekannter Befehl " + name);
}

}  // namespace dk
