#include "app/command_line.h"

#include <algorithm>
#include <string_view>

namespace dk {

namespace {

bool Has(const std::vector<std::string>& args, std::string_view a, std::string_view b) {
  return std::any_of(args.begin(), args.end(),
                     [&](const std::string& arg) { return arg == a || arg == b; });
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

CommandLine WithOperands(Command command, std::vector<std::string> operands, std::size_t least,
                         std::size_t most, std::size_t numberAt = kNoNumber) {
  if (const std::string option = FirstOption(operands, numberAt); !option.empty())
    return UsageError("unbekannte Option " + option);
  if (operands.size() < least) return UsageError("zu wenige Argumente");
  if (operands.size() > most) return UsageError("zu viele Argumente");
  CommandLine line;
  line.command = command;
  line.operands = std::move(operands);
  return line;
}

CommandLine ParsePurge(std::vector<std::string> operands) {
  if (!operands.empty() && operands[0] == "--all") {
    operands.erase(operands.begin());
    CommandLine line = WithOperands(Command::Purge, std::move(operands), 0, 1);
    line.allBoards = line.command == Command::Purge;
    return line;
  }
  return WithOperands(Command::Purge, std::move(operands), 1, static_cast<std::size_t>(-1));
}

// --force may stand anywhere among the operands of sort.
CommandLine ParseSort(std::vector<std::string> operands) {
  const auto forced = std::remove(operands.begin(), operands.end(), "--force");
  const bool force = forced != operands.end();
  operands.erase(forced, operands.end());
  // The size "-1" is a size the sort refuses, not an option.
  CommandLine line = WithOperands(Command::Sort, std::move(operands), 2, 2, 1);
  line.force = force && line.command == Command::Sort;
  return line;
}

// The options of list and erase may stand anywhere among their operands: --where COND
// (or --where=COND) for both, --csv and --fields for list, --dry-run for erase.
CommandLine ParseSelecting(Command command, const std::vector<std::string>& args) {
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
  CommandLine parsed = WithOperands(command, std::move(operands), 1, 2);
  if (parsed.command == Command::UsageError) return parsed;
  line.command = command;
  line.operands = std::move(parsed.operands);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  if (Has(args, "--help", "-h")) return Only(Command::Help);
  if (Has(args, "--version", "-V")) return Only(Command::Version);
  const std::string& name = args[0];
  std::vector<std::string> operands(args.begin() + 1, args.end());
  if (name == "check") return WithOperands(Command::Check, std::move(operands), 0, 1);
  if (name == "purge") return ParsePurge(std::move(operands));
  if (name == "sort") return ParseSort(std::move(operands));
  if (name == "append") return WithOperands(Command::Append, std::move(operands), 2, 2);
  if (name == "list") return ParseSelecting(Command::List, operands);
  if (name == "erase") return ParseSelecting(Command::Erase, operands);
  if (name.size() > 1 && name[0] == '-') return UsageError("unbekannte Option " + name);
  return UsageError("unbekannter Befehl " + name);
}

}  // namespace dk
