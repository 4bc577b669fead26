// The console in a Windows console window.
//
// The tool draws into a screen buffer of its own, made active while it runs, so the window's
// own buffer (its text, cursor and scroll-back) is untouched and shows again as it was when
// the tool ends. As on a terminal, the window is brought up to date only when the program
// reads or waits for a key, and then only with the cells that changed
// (WriteConsoleOutputW). Keys come from ReadConsoleInputW and are turned into DOS keys by
// windows_console_keys.h.
//
// The window's buffer and input mode are given back on every way out: Stop, the end of the
// program, Ctrl-Break, the closing of the window (SetConsoleCtrlHandler) and a crash.
// Ctrl-C is an ordinary key.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "platform/console.h"
#include "platform/internal/windows_console_keys.h"

namespace dk {

class WindowsConsole : public Console {
 public:
  WindowsConsole() = default;
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  // Takes over the console window. False when the process has none.
  bool Start();
  // Gives the window back as it was.
  void Stop();

  Key PollKey() override;
  Key WaitKey() override;
  void ReleaseTerminal() override;
  void ReclaimTerminal() override;

 private:
  void CheckStop();
  // Reads the events that are there into the key queue; with `waitForOne`, waits until
  // there is one.
  void ReadEvents(bool waitForOne = false);
  void ApplyWindowSize();
  void Render();
  void WriteRow(int row, int first, int last, const windows_console::ConsoleCell* cells);
  void DrawTooSmallNotice(int row);

  void* input_ = nullptr;     // HANDLE
  void* original_ = nullptr;  // HANDLE: the window's own screen buffer
  void* buffer_ = nullptr;    // HANDLE: the tool's screen buffer
  unsigned long originalInputMode_ = 0;
  bool started_ = false;
  bool released_ = false;
  std::deque<Key> keys_;

  int windowLeft_ = 0;
  int windowTop_ = 0;
  int windowRows_ = Screen::kRows;
  int windowCols_ = Screen::kCols;
  std::array<windows_console::ConsoleCell, Screen::kRows * Screen::kCols> shown_{};
  bool redrawAll_ = true;
  std::uint64_t shownVersion_ = 0;
  std::uint64_t nextPollCheckMs_ = 0;
};

}  // namespace dk
