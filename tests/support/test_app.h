// The whole program on a virtual console: scripted keys, a clock the test sets, and a
// runner that records the programs it was asked to start.
#pragma once

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/browse_menu_choice.h"
#include "platform/virtual_console.h"

namespace dk::testing {

class FixedClock : public Clock {
 public:
  LocalTime Now() override {
    ++reads;
    if (!script.empty()) {
      LocalTime t = script.front();
      if (script.size() > 1) script.erase(script.begin());
      return t;
    }
    return now;
  }
  LocalTime now{2026, 12, 21, 12, 0, 0};
  std::vector<LocalTime> script;  // successive readings; the last one repeats
  int reads = 0;
};

class RecordingRunner : public ProgramRunner {
 public:
  ProgramEnd Run(const std::vector<std::string>& argv) override {
    calls.push_back(argv);
    return {startable, exitStatus};
  }
  std::vector<std::vector<std::string>> calls;
  bool startable = true;
  int exitStatus = 0;
};

struct TestApp {
  VirtualConsole console;
  FixedClock clock;
  RecordingRunner runner;
  App app{console, clock, runner};

  // Text of a screen row (1..25), 80 characters of code page 437.
  std::string Row(int row) const { return console.screen().RowText(row); }
  const Cell& At(int row, int col) const { return console.screen().At(row, col); }
};

}  // namespace dk::testing
