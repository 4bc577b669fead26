// The one way the program draws and reads keys. The screen buffer is the truth; a console
// shows it somewhere (a terminal, or nowhere for the tests) and delivers keys.
#pragma once

#include <stdexcept>
#include <string_view>

#include "platform/keys.h"
#include "platform/screen.h"

namespace dk {

// Thrown by PollKey and WaitKey when the terminal has gone (its input ended, the line hung
// up) or a signal asked the tool to stop. Only main() catches it: it restores the terminal
// and runs the exit cleanups (platform/exit_cleanup.h).
struct TerminalGone : std::runtime_error {
  // The signal that asked the tool to stop; 0 when the input ended.
  explicit TerminalGone(int sig)
      : std::runtime_error(sig == 0 ? "the terminal is gone" : "stopped by a signal"),
        signal(sig) {}
  int signal;
};

class Console {
 public:
  virtual ~Console() = default;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  void Clear() { screen_.Clear(); }
  void SetCursor(int row, int col) { screen_.SetCursor(row, col); }
  void SetColor(std::uint8_t fg, std::uint8_t bg) { screen_.SetColor(fg, bg); }
  void Write(std::string_view text) { screen_.Write(text); }
  void WriteLine(std::string_view text) { screen_.WriteLine(text); }
  // Cursor, colour and text in one call.
  void WriteAt(int row, int col, std::uint8_t fg, std::uint8_t bg, std::string_view text) {
    screen_.SetCursor(row, col);
    screen_.SetColor(fg, bg);
    screen_.Write(text);
  }

  // The next key if one is pending, otherwise no key. Cheap enough to call once per record
  // in a long loop.
  virtual Key PollKey() = 0;
  // Waits until a key is pressed. Costs no CPU while waiting.
  virtual Key WaitKey() = 0;
  // Both throw TerminalGone when the terminal has gone.
  // Polls on the first pass of a control's loop and waits on the later ones: the controls
  // depend on that first pass not waiting.
  Key ReadKey(bool wait) { return wait ? WaitKey() : PollKey(); }

  // Hands the terminal to another program and takes it back with a full redraw.
  virtual void ReleaseTerminal() {}
  virtual void ReclaimTerminal() {}

 private:
  Screen screen_;
};

}  // namespace dk
