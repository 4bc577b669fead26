#include <cstdio>

#include "app/main_screen.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/terminal_console.h"

int main() {
  dk::TerminalConsole console;
  if (!console.Start()) {
    std::fprintf(stderr, "depotkeeper: no terminal to run on\n");
    return 1;
  }
  dk::SystemClock clock;
  dk::SystemProgramRunner runner(console);
  dk::App app(console, clock, runner);
  dk::RunProgram(app);
  console.Stop();
  return 0;
}
