// End-to-end tests drive the real binary (build/depotkeeper) in a tmux server of their own:
// its own socket, no configuration file, no status line, escape-time 0, LANG=C.UTF-8, a
// window of 80 x 25 and the terminal type the test names.
//
// The tool runs inside a small shell that writes "DK-BEFORE" on the normal screen first and
// "DK-EXIT <status>" after the tool has ended, so a test can see that the terminal came
// back as it was. Tests wait for text by polling the pane, never by sleeping.
//
//   TmuxSession tmux("screen");
//   ASSERT_TRUE(tmux.Start(dir.path()));
//   ASSERT_TRUE(tmux.WaitFor("Exit"));
//   tmux.SendKeys({"Down", "Enter"});
//   EXPECT_EQ(tmux.Cells()[5][48].bg, 2);  // row 6, column 49 on green
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace dk::testing {

// One cell of the pane as tmux holds it.
struct PaneCell {
  std::string text = " ";  // the character, UTF-8
  // tmux colours: 0 to 7 the basic ones (curses order: 1 red, 2 green, 4 blue), 8 to 15 the
  // bright ones, up to 255 the rest of the 256; -1 the terminal's default colour.
  int fg = -1;
  int bg = -1;
  bool bold = false;
};

// CPU time and context switches of a process so far, from /proc.
struct ProcessUsage {
  long cpuTicks = 0;
  long contextSwitches = 0;
};
ProcessUsage UsageOf(int pid);

class TmuxSession {
 public:
  // Whether tmux is installed; the end-to-end tests skip without it.
  static bool Available();

  explicit TmuxSession(std::string term = "tmux-256color", int cols = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts the tool with `dir` as its current directory. `env` adds "NAME=value" entries
  // to its environment.
  bool Start(const std::string& dir, const std::vector<std::string>& env = {});
  // What Start runs in place of build/depotkeeper: a program and its arguments ("wine" and
  // the Windows binary, say).
  void SetProgram(std::vector<std::string> argv) { program_ = std::move(argv); }

  // Polls the pane until `text` (UTF-8) shows on it; false after the timeout.
  bool WaitFor(std::string_view text, int timeoutMs = 10000);
  // Polls until `done` holds; false after the timeout.
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000);
  // Waits for the tool to end and gives its exit status as the shell saw it; -1 after the
  // timeout.
  int WaitForExit(int timeoutMs = 10000);

  // Keys by tmux's names: "Down", "Up", "Enter", "Escape", "F1", "Home", "BSpace", "a".
  void SendKeys(std::initializer_list<std::string_view> keys);
  // Text typed as it is (UTF-8).
  void SendText(std::string_view text);

  // The rows of the pane as text, each as wide as the pane.
  std::vector<std::string> Screen();
  // One row, counted from 1.
  std::string Row(int row);
  // The characters of `count` cells from row and column (from 1), as UTF-8.
  std::string Text(int row, int col, int count);
  // The rows of the pane cell by cell, with colours; Cells()[row - 1][col - 1].
  std::vector<std::vector<PaneCell>> Cells();
  // One cell (row and column from 1); a blank in default colours outside the pane.
  PaneCell Cell(int row, int col);
  // A tmux format about the pane, such as "#{alternate_on}".
  std::string Format(std::string_view format);

  // Process id of the running tool; 0 when it is not running.
  int ProgramPid();
  void Kill(int signal);
  void Resize(int cols, int rows);

  // The tmux command line's output of the last command, for failure messages.
  const std::string& lastOutput() const { return lastOutput_; }

 private:
  bool Tmux(std::vector<std::string> args, std::string* output = nullptr);

  std::string term_;
  std::vector<std::string> program_;
  int cols_;
  int rows_;
  std::string dir_;  // holds the socket
  std::string socket_;
  bool started_ = false;
  std::string lastOutput_;
};

// Writes the demo mailbox (build/make_demo) into `dir`: its DPKR.CFG and mailbox tree, for
// tests that start the tool on a mailbox with content.
bool MakeDemoMailbox(const std::string& dir);

// Splits the output of "capture-pane -e" into cells.
std::vector<std::vector<PaneCell>> ParseCapture(std::string_view capture);

}  // namespace dk::testing
