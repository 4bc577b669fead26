// The console on a real terminal, through ncursesw.
//
// Drawing goes into the screen buffer only; the terminal is brought up to date when the
// program reads or waits for a key, and then only with the cells that changed, so drawing
// costs nothing until a person could see it. Keys are read from the terminal's input
// directly and decoded by KeyDecoder.
//
// The terminal is given back as it was (keypad off, cursor on, normal screen) on every way
// out: Stop, the end of the program, a stop signal, a fatal signal.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/console.h"
#include "platform/posix/key_reader.h"
#include "platform/posix/terminal_glyphs.h"

struct screen;  // curses' SCREEN

namespace dk {

class TerminalConsole : public Console {
 public:
  // The terminal on these file descriptors; the process's own by default.
  explicit TerminalConsole(int inFd = 0, int outFd = 1) : inFd_(inFd), outFd_(outFd) {}
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Takes over the terminal. False when there is none.
  bool Start();
  // Gives the terminal back as it was, and lets out what was written to stderr meanwhile.
  void Stop();

  Key PollKey() override;
  Key WaitKey() override;
  void ReleaseTerminal() override;
  void ReclaimTerminal() override;

 private:
  bool OpenCurses();
  void CloseCurses();
  void SetUpColorsAndGlyphs();
  KeyDecoder MakeDecoder() const;
  void CheckSignals();
  template <typename Read>
  Key ReadKey(Read read);
  void ApplyWindowSize();
  void Render();
  void DrawCell(int row, int col, const Cell& cell);
  void DrawTooSmallNotice(int row, int width);
  short PairFor(short fg, short bg);

  int inFd_;
  int outFd_;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  ::screen* terminal_ = nullptr;
  std::optional<KeyReader> reader_;
  bool started_ = false;
  bool released_ = false;
  bool gone_ = false;

  std::array<TerminalGlyph, 256> glyphs_{};
  int colors_ = 0;
  std::array<short, 16 * 8> pairs_{};  // curses fg * 8 + bg; 0 while not made
  int nextPair_ = 1;

  std::array<Cell, Screen::kRows * Screen::kCols> shown_{};
  bool redrawAll_ = true;
  std::uint64_t shownVersion_ = 0;
  std::int64_t nextPollCheckMs_ = 0;
};

}  // namespace dk
