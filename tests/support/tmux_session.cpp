/*
 * Runs a program in a private tmux server and reads back what it shows. Each session method turns
 * into one or more tmux command lines, which Tmux runs to their end through RunProgram, with the
 * output passing through a file in the session's directory. Screen and Cells take a new capture at
 * each call, and the waiting methods repeat such captures until a condition holds. Start has to
 * succeed before keys or captures make sense. Process ids, CPU time and context switches come from
 * /proc instead of tmux.
 */
#include "support/tmux_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/process.h"

namespace dk::testing {

namespace {

constexpr int kPollMs = 20;
constexpr const char* kBinary = DK_BINARY_DIR "/depotkeeper";
// The shell around the tool: a line on the normal screen before it, its status after it,
// and no core files from the tests that crash it on purpose. Should a test die without
// ending its tmux server, the pane hangs itself up after ten minutes, which ends the tool,
// the pane and so the server.
constexpr const char* kWrapper =
    "ulimit -c 0; (sleep 600; kill -HUP 0) & "
    "printf 'DK-BEFORE\\n'; \"$0\" \"$@\"; printf 'DK-EXIT %s\\n' \"$?\"; exec sleep 600";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The environment of the tmux server, and so of the tool: nothing from the caller's locale
// or terminal settings leaks in.
std::vector<std::string> ServerEnvironment() {
  std::vector<std::string> env = {"LANG=C.UTF-8"};
  // A variable that the caller does not have is left out, not passed on as empty.
  for (const char* name : {"PATH", "HOME", "USER"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  return env;
}

// Runs a program to its end; its output (stdout and stderr) lands in `outputPath`.
int RunProgram(const std::vector<std::string>& argv, const std::string& outputPath) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env = ServerEnvironment();
  // These pointers lead into the strings of env, so env must be complete before this loop and must
  // outlive the spawn.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // The actions run in the order they were added: descriptor 1 must already be the output file
  // when 2 becomes a copy of it.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  // This variant searches PATH, so "tmux" needs no directory, while a full path such as the one to
  // make_demo is used as it stands.
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal gives -1, the same as one that could not be started, so callers
  // see one value for both.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The fields of /proc/<pid>/stat after the command name, which may hold blanks.
std::vector<std::string> StatFields(int pid) {
  std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The name may hold a ")" too, so the last one in the line marks its end. From "42 (a) b) S 7"
  // the fields are "S" and "7". The text is empty when the process has gone, and then so is the
  // list.
  std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream in(stat.substr(close + 2));
  std::vector<std::string> fields;
  for (std::string f; in >> f;) fields.push_back(f);
  return fields;
}

// Gives 0 when the process ended before its entry was read. ProgramPid looks for a shell id above
// 0, so that never counts as a match.
int ParentOf(int pid) {
  std::vector<std::string> fields = StatFields(pid);  // state, ppid, ...
  return fields.size() > 1 ? std::atoi(fields[1].c_str()) : 0;
}

std::string CommandName(int pid) {
  std::string comm = ReadFile("/proc/" + std::to_string(pid) + "/comm");
  while (!comm.empty() && comm.back() == '\n') comm.pop_back();
  return comm;
}

// Reads the rest of an extended colour and leaves i on its last parameter, so that the loop in
// ApplySgr goes on behind it. With 38, 5, 208 and i at 0, it returns 208 and leaves i at 2.
// Without this step the 5 and the 208 would be taken for codes of their own.
int ParseColor(const std::vector<int>& params, std::size_t& i) {
  if (i + 2 < params.size() && params[i + 1] == 5) {
    i += 2;
    return params[i];
  }
  if (i + 4 < params.size() && params[i + 1] == 2) i += 4;
  return -2;  // a colour given as red, green and blue
}

// Changes the pen that later characters are drawn with; what a sequence does not mention stays as
// it was. Codes 1, 33, 44 give bold, foreground 3 and background 4, and 94 gives foreground 94 -
// 90 + 8 = 12. Codes without a branch here, such as underline, are ignored. No parameters at all
// means a full reset, as 0 does.
void ApplySgr(const std::vector<int>& params, PaneCell& pen) {
  if (params.empty()) {
    pen = PaneCell();
    return;
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    int p = params[i];
    if (p == 0) {
      pen = PaneCell();
    } else if (p == 1) {
      pen.bold = true;
    } else if (p == 22) {
      pen.bold = false;
    } else if (p >= 30 && p <= 37) {
      pen.fg = p - 30;
    } else if (p == 38) {
      pen.fg = ParseColor(params, i);
    } else if (p == 39) {
      pen.fg = -1;
    } else if (p >= 40 && p <= 47) {
      pen.bg = p - 40;
    } else if (p == 48) {
      pen.bg = ParseColor(params, i);
    } else if (p == 49) {
      pen.bg = -1;
    } else if (p >= 90 && p <= 97) {
      pen.fg = p - 90 + 8;
    } else if (p >= 100 && p <= 107) {
      pen.bg = p - 100 + 8;
    }
  }
}

}  // namespace

// The CPU time adds user and system time in the kernel's clock ticks, not milliseconds. For a
// process that has gone, both counts stay 0, so a test that compares two readings needs the
// process alive at both.
ProcessUsage UsageOf(int pid) {
  ProcessUsage usage;
  std::vector<std::string> fields = StatFields(pid);  // utime and stime are 12 and 13 here
  if (fields.size() > 13)
    usage.cpuTicks = std::atol(fields[11].c_str()) + std::atol(fields[12].c_str());
  std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    // Two lines of the status contain this text, the voluntary and the nonvoluntary switches, and
    // their counts are added up.
    if (line.find("ctxt_switches:") != std::string::npos)
      usage.contextSwitches += std::atol(line.substr(line.find(':') + 1).c_str());
  }
  return usage;
}

// Walks the bytes once with a pen that carries its colours across characters and also across line
// ends, since a row need not repeat a colour that is still in force. Each character becomes one
// cell: a copy of the pen with its text filled in.
std::vector<std::vector<PaneCell>> ParseCapture(std::string_view capture) {
  std::vector<std::vector<PaneCell>> rows(1);
  PaneCell pen;
  std::size_t i = 0;
  while (i < capture.size()) {
    const auto b = static_cast<unsigned char>(capture[i]);
    if (b == '\n') {
      rows.emplace_back();
      ++i;
    } else if (b == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7E)) ++end;
      // Only sequences ending in "m" set colours. Others are skipped whole, so their bytes do not
      // turn into cells.
      if (end < capture.size() && capture[end] == 'm') {
        std::vector<int> params;
        std::string number;
        for (char c : capture.substr(i + 2, end - i - 2)) {
          if (c == ';' || c == ':') {
            params.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
            number.clear();
          } else {
            number += c;
          }
        }
        // An empty last parameter counts as 0, so "1;" gives 1 and 0. With nothing between "[" and
        // "m" the list stays empty, which ApplySgr takes as a reset.
        if (!number.empty() || !params.empty()) params.push_back(std::atoi(number.c_str()));
        ApplySgr(params, pen);
      }
      i = end + 1;
    } else {
      // The first byte tells the length of a UTF-8 character: 0x41 stands alone, 0xC3 starts two
      // bytes, 0xE2 three and 0xF0 four. A stray continuation byte counts as one, so the walk
      // always moves on.
      std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      PaneCell cell = pen;
      cell.text = std::string(capture.substr(i, length));
      rows.back().push_back(cell);
      i += length;
    }
  }
  // The line end after the last row has opened one row too many. Just one is removed, so blank
  // lines before it still count as rows.
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

// The directory must exist already, as the program's output is first written into it. That output
// is removed again, whether or not the run succeeded, so it does not show up in the mailbox tree.
bool MakeDemoMailbox(const std::string& dir) {
  const std::string output = dir + "/.make_demo.out";
  const bool made = RunProgram({DK_BINARY_DIR "/make_demo", dir}, output) == 0;
  std::filesystem::remove(output);
  return made;
}

bool TmuxSession::Available() {
  return !FindProgram("tmux").empty();
}

TmuxSession::TmuxSession(std::string term, int cols, int rows)
    : term_(std::move(term)), cols_(cols), rows_(rows) {
  std::string pattern = (std::filesystem::temp_directory_path() / "dk-tmux-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself. If it fails, dir_ stays empty, which makes
  // Start refuse and the destructor delete nothing.
  if (::mkdtemp(pattern.data())) dir_ = pattern;
  socket_ = dir_ + "/socket";
}

TmuxSession::~TmuxSession() {
  // The server has to be ended while its socket still exists, because the command reaches it
  // through that socket.
  if (started_) Tmux({"kill-server"});
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

// The socket option keeps each command on this session's server, and /dev/null as configuration
// keeps the user's settings out. Every call overwrites the same output file and lastOutput_, so a
// failure message has to fetch lastOutput before the next call, a capture included.
bool TmuxSession::Tmux(std::vector<std::string> args, std::string* output) {
  std::vector<std::string> argv = {"tmux", "-f", "/dev/null", "-S", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string outputPath = dir_ + "/output";
  const int status = RunProgram(argv, outputPath);
  lastOutput_ = ReadFile(outputPath);
  if (output) *output = lastOutput_;
  return status == 0;
}

bool TmuxSession::Start(const std::string& dir, const std::vector<std::string>& env) {
  if (dir_.empty()) return false;
  // All of this is one tmux call, with ";" as an argument of its own between commands. The options
  // come before new-session so that the first pane already starts with the right terminal type and
  // without a status line taking up a row.
  std::vector<std::string> args = {"start-server",
                                   ";",
                                   "set-option",
                                   "-g",
                                   "default-terminal",
                                   term_,
                                   ";",
                                   "set-option",
                                   "-g",
                                   "escape-time",
                                   "0",
                                   ";",
                                   "set-option",
                                   "-g",
                                   "status",
                                   "off",
                                   ";",
                                   "new-session",
                                   "-d",
                                   "-x",
                                   std::to_string(cols_),
                                   "-y",
                                   std::to_string(rows_),
                                   "-c",
                                   dir};
  for (const auto& e : env) {
    args.push_back("-e");
    args.push_back(e);
  }
  for (const char* a : {"--", "/bin/sh", "-c", kWrapper}) args.push_back(a);
  // The first argument after the script becomes "$0" in the wrapper and the rest become "$@", so
  // the program must come directly after kWrapper.
  if (program_.empty()) args.push_back(kBinary);
  args.insert(args.end(), program_.begin(), program_.end());
  started_ = Tmux(args);
  return started_;
}

// The condition is checked before the clock, so it is tried at least once even with a timeout of
// 0. The time spent inside done counts towards the limit but is not cut short by it.
bool TmuxSession::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
}

// Each row is searched by itself, so a text that runs over the end of a row is not found.
bool TmuxSession::WaitFor(std::string_view text, int timeoutMs) {
  return WaitUntil(
      [&] {
        for (const std::string& row : Screen())
          if (row.find(text) != std::string::npos) return true;
        return false;
      },
      timeoutMs);
}

int TmuxSession::WaitForExit(int timeoutMs) {
  if (!WaitFor("DK-EXIT ", timeoutMs)) return -1;
  for (const std::string& row : Screen()) {
    std::size_t at = row.find("DK-EXIT ");
    // The number starts 8 characters on, behind "DK-EXIT " with its blank: "DK-EXIT 3" gives 3.
    // For a tool ended by a signal, the shell reports a value above 128.
    if (at != std::string::npos) return std::atoi(row.c_str() + at + 8);
  }
  return -1;
}

void TmuxSession::SendKeys(std::initializer_list<std::string_view> keys) {
  std::vector<std::string> args = {"send-keys", "-t", "0"};
  for (std::string_view k : keys) args.emplace_back(k);
  Tmux(args);
}

void TmuxSession::SendText(std::string_view text) {
  // With -l tmux types the characters as they are; otherwise a text such as "Enter" would be sent
  // as that key.
  Tmux({"send-keys", "-t", "0", "-l", std::string(text)});
}

std::vector<std::string> TmuxSession::Screen() {
  std::string capture;
  // -N keeps the blanks at the end of each row, which tmux would otherwise cut off.
  Tmux({"capture-pane", "-p", "-N", "-t", "0"}, &capture);
  std::vector<std::string> rows;
  std::istringstream in(capture);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

std::string TmuxSession::Row(int row) {
  std::vector<std::string> rows = Screen();
  return row >= 1 && row <= static_cast<int>(rows.size()) ? rows[row - 1] : "";
}

std::string TmuxSession::Text(int row, int col, int count) {
  auto cells = Cells();
  std::string text;
  if (row < 1 || row > static_cast<int>(cells.size())) return text;
  const auto& cellsOfRow = cells[row - 1];
  // Stops at the end of the row, so the result may hold fewer than count characters. It works on
  // cells because a byte offset into Row would be wrong after the first character of more than one
  // byte.
  for (int c = col; c < col + count && c >= 1 && c <= static_cast<int>(cellsOfRow.size()); ++c)
    text += cellsOfRow[c - 1].text;
  return text;
}

PaneCell TmuxSession::Cell(int row, int col) {
  auto cells = Cells();
  if (row < 1 || row > static_cast<int>(cells.size())) return PaneCell();
  if (col < 1 || col > static_cast<int>(cells[row - 1].size())) return PaneCell();
  return cells[row - 1][col - 1];
}

std::vector<std::vector<PaneCell>> TmuxSession::Cells() {
  std::string capture;
  // Unlike in Screen, -e adds the escape sequences for colours and bold, which ParseCapture needs.
  Tmux({"capture-pane", "-p", "-N", "-e", "-t", "0"}, &capture);
  return ParseCapture(capture);
}

std::string TmuxSession::Format(std::string_view format) {
  std::string out;
  Tmux({"display-message", "-p", "-t", "0", std::string(format)}, &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Looks for the tool among the children of the pane's own shell, so that tools in other sessions
// running at the same time are not picked up. If tmux answers with an error text, the conversion
// gives 0 and the search does not start.
int TmuxSession::ProgramPid() {
  const int shell = std::atoi(Format("#{pane_pid}").c_str());
  if (shell <= 0) return 0;
  DIR* proc = ::opendir("/proc");
  if (!proc) return 0;
  int found = 0;
  while (dirent* e = ::readdir(proc)) {
    const int pid = std::atoi(e->d_name);
    // The parent alone is not enough, as the wrapper's background timer is a child of the same
    // shell. Entries of /proc that are not processes convert to 0 and drop out first.
    if (pid > 0 && ParentOf(pid) == shell && CommandName(pid) == "depotkeeper") {
      found = pid;
      break;
    }
  }
  ::closedir(proc);
  return found;
}

void TmuxSession::Kill(int signal) {
  // The test for 0 matters: kill with process id 0 would send the signal to the test's own process
  // group.
  if (int pid = ProgramPid()) ::kill(pid, signal);
}

// Changes the running window only; cols_ and rows_ keep the size that Start uses.
void TmuxSession::Resize(int cols, int rows) {
  Tmux({"resize-window", "-t", "0", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

}  // namespace dk::testing
