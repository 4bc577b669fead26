#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "app/command_help.h"
#include "app/command_line.h"
#include "app/mailbox_owner.h"
#include "app/main_screen.h"
#include "app/run_command.h"
#include "platform/clock.h"
#include "platform/command_signals.h"
#include "platform/exit_cleanup.h"
#include "platform/native_console.h"
#include "platform/process.h"
#include "platform/process_identity.h"
#include "platform/text_output.h"

namespace {

constexpr int kCannotStart = 2;

// With no arguments: the full screen until the sysop leaves it. The settings are read, and
// as root the mailbox owner's identity taken, before the terminal is taken over, so a
// refusal is a plain message.
int RunScreen() {
  dk::ToolConfig config;
  dk::HeldFile configFile;
  const bool startedAsRoot = dk::RunsAsRoot();
  const dk::OwnerStart start = dk::StartOnMailbox(config, configFile);
  if (!start.refusal.empty()) {
    dk::StdStream(2).WriteLine("depotkeeper: " + start.refusal);
    return kCannotStart;
  }
  dk::NativeConsole console;
  if (!console.Start()) {
    dk::StdStream(2).WriteLine("depotkeeper: " + std::string(dk::kNoConsoleMessage));
    return 1;
  }
  dk::SystemClock clock;
  dk::SystemProgramRunner runner(console);
  dk::App app(console, clock, runner);
  app.config = config;
  app.startedAsRoot = startedAsRoot;
  app.identity = start.identity;
  app.configFile = std::move(configFile);
  int status = 0;
  int stopSignal = 0;
  try {
    dk::RunStartedProgram(app);
  } catch (const dk::TerminalGone& gone) {
    stopSignal = gone.signal;
    status = 1;
  } catch (const std::exception& e) {
    console.Stop();
    std::fprintf(stderr, "depotkeeper: %s\n", e.what());
    status = 1;
  }
  console.Stop();
  dk::RunExitCleanups();
  // The status a shell reports for a program that a signal ended.
  return stopSignal != 0 ? 128 + stopSignal : status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string refused;
  const std::vector<std::string> args = dk::CommandLineArguments(argc, argv, &refused);
  dk::StdStream out(1);
  dk::StdStream err(2);
  // A name taken altered would name another file, or make one.
  if (!refused.empty()) {
    err.Write(dk::UsageText(refused));
    return 2;
  }
  const dk::CommandLine line = dk::ParseCommandLine(args);
  if (line.command == dk::Command::Screen) return RunScreen();
  dk::command_signals::Install();
  const int status = dk::RunCommand(line, out, err);
  // A report that did not reach its reader (a full disk, say) must not pass for a clean one.
  if (!out.WriteFailed()) return status;
  err.WriteLine("depotkeeper: Standardausgabe nicht geschrieben");
  return std::max(status, kCannotStart);
}
