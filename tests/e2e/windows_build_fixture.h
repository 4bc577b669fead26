// The fixture of the tests that run the Windows binary (depotkeeper.exe) under Wine: in tmux
// as on a terminal, or with files for its standard input and output as cron runs it.
//
// They run when DK_WINDOWS_BUILD names the Windows build directory (scripts/test sets it
// after building there); the Wine prefix of that directory is used, so Wine starts quickly.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/run_binary.h"
#include "support/scoped_env.h"
#include "support/tmux_session.h"

namespace dk::testing {

// Wine's first start in a fresh prefix takes a while.
inline constexpr int kFirstScreenMs = 90000;

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The pane's rows, for failure messages.
inline std::string Dump(TmuxSession& tmux) {
  std::string text;
  for (const std::string& row : tmux.Screen()) text += row + "\n";
  return text;
}

class WindowsBuildUnderWine : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("DK_WINDOWS_BUILD");
    if (build == nullptr || *build == '\0')
      GTEST_SKIP() << "DK_WINDOWS_BUILD does not name the Windows build (scripts/test sets it)";
    wine_ = FindProgram("wine");
    if (!TmuxSession::Available() || wine_.empty()) GTEST_SKIP() << "needs tmux and wine";
    build_ = build;
  }

  // Starts a program of the Windows build under Wine in tmux.
  bool StartUnderWine(TmuxSession& tmux, const std::string& dir,
                      const std::vector<std::string>& argv,
                      const std::vector<std::string>& env = {}) {
    std::vector<std::string> program = {wine_};
    program.insert(program.end(), argv.begin(), argv.end());
    tmux.SetProgram(program);
    std::vector<std::string> all = {"WINEPREFIX=" + build_ + "/wineprefix", "WINEDEBUG=-all"};
    all.insert(all.end(), env.begin(), env.end());
    return tmux.Start(dir, all);
  }

  // depotkeeper.exe in tmux on the mailbox in `dir`, at its main screen.
  bool StartExe(TmuxSession& tmux, const std::string& dir) {
    return StartUnderWine(tmux, dir, {build_ + "/depotkeeper.exe"}) &&
           tmux.WaitFor("Exit", kFirstScreenMs);
  }

  // depotkeeper.exe with these arguments in the current directory, standard input empty
  // and standard output and error files, as cron or a script runs it.
  ProgramResult RunExe(const std::vector<std::string>& args) {
    const ScopedEnv prefix("WINEPREFIX", build_ + "/wineprefix");
    const ScopedEnv quiet("WINEDEBUG", "-all");
    std::vector<std::string> argv = {wine_, build_ + "/depotkeeper.exe"};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProgramResult result = RunProgram(argv, std::chrono::milliseconds(kFirstScreenMs));
    EXPECT_FALSE(result.timedOut) << args.front();
    return result;
  }

  std::string wine_;
  std::string build_;
};

}  // namespace dk::testing
