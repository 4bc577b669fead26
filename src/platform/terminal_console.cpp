/*
 * Draws the code page 437 screen buffer through ncurses and turns terminal input into scan codes
 * and code page 437 characters. Each read calls Render first, so what the program drew is visible
 * before it waits for a key. The screen's version, remembered after each drawing, spares a redraw
 * while it stays the same. Nothing is drawn until Start has succeeded.
 */
#include "platform/terminal_console.h"

#include <ncurses.h>

#include <clocale>

#include "platform/cp437.h"

namespace dk {

TerminalConsole::~TerminalConsole() { Stop(); }

bool TerminalConsole::Start() {
  std::setlocale(LC_ALL, "");
  if (!initscr()) return false;
  raw();
  noecho();
  keypad(stdscr, TRUE);
  // An Esc byte may begin a function key's sequence; ncurses waits 25 ms for the rest before
  // giving it as a plain Esc.
  set_escdelay(25);
  curs_set(0);
  start_color();
  // Curses keeps pair 0 for itself, so the 64 pairs are numbered from 1.
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 8; ++fg) init_pair(static_cast<short>(bg * 8 + fg + 1), fg, bg);
  started_ = true;
  return true;
}

void TerminalConsole::Stop() {
  if (!started_) return;
  curs_set(1);
  endwin();
  started_ = false;
}

void TerminalConsole::Render() {
  if (!started_ || renderedVersion_ == screen().version()) return;
  // Cells count blue as 1 and red as 4, curses the other way round.
  static const short kCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      const Cell& cell = screen().At(r, c);
      wchar_t wch[2] = {static_cast<wchar_t>(Cp437ToUnicodeGlyph(cell.ch)), 0};
      cchar_t cc;
      // Background 1 with foreground 14 gives 4 * 8 + 3 + 1 = 36, and bit 3 of the 14 makes it
      // bold.
      short pair = static_cast<short>(kCurses[cell.bg & 7] * 8 + kCurses[cell.fg & 7] + 1);
      setcchar(&cc, wch, (cell.fg & 8) ? A_BOLD : A_NORMAL, pair, nullptr);
      mvadd_wch(r - 1, c - 1, &cc);
    }
  }
  refresh();
  renderedVersion_ = screen().version();
}

Key TerminalConsole::ReadTerminal(int timeoutMs) {
  Render();
  timeout(timeoutMs);
  wint_t ch;
  int kind = get_wch(&ch);
  if (kind == ERR) return Key();
  if (kind == KEY_CODE_YES) {
    switch (ch) {
      case KEY_UP: return Key::Extended(kScanUp);
      case KEY_DOWN: return Key::Extended(kScanDown);
      case KEY_LEFT: return Key::Extended(kScanLeft);
      case KEY_RIGHT: return Key::Extended(kScanRight);
      case KEY_HOME: return Key::Extended(kScanHome);
      case KEY_END: return Key::Extended(kScanEnd);
      case KEY_PPAGE: return Key::Extended(kScanPageUp);
      case KEY_NPAGE: return Key::Extended(kScanPageDown);
      case KEY_IC: return Key::Extended(kScanInsert);
      case KEY_DC: return Key::Extended(kScanDelete);
      case KEY_BACKSPACE: return Key::Char(kBackspace);
      case KEY_ENTER: return Key::Char(kEnter);
      default:
        if (ch >= KEY_F(1) && ch <= KEY_F(10))
          return Key::Extended(static_cast<std::uint8_t>(kScanF1 + (ch - KEY_F(1))));
        return Key();
    }
  }
  if (ch == 127) return Key::Char(kBackspace);
  if (ch == '\n') return Key::Char(kEnter);
  int c = Cp437FromUnicode(static_cast<char32_t>(ch));
  return c < 0 ? Key() : Key::Char(static_cast<char>(c));
}

Key TerminalConsole::PollKey() { return ReadTerminal(0); }

Key TerminalConsole::WaitKey() {
  for (;;) {
    Key key = ReadTerminal(-1);
    if (!key.empty()) return key;
  }
}

void TerminalConsole::ReleaseTerminal() {
  if (started_) endwin();
}

void TerminalConsole::ReclaimTerminal() {
  if (!started_) return;
  refresh();
  clearok(stdscr, TRUE);
  // Forgets the drawn version, so that Render writes the cells again though the buffer has not
  // changed.
  renderedVersion_ = ~std::uint64_t{0};
  Render();
}

}  // namespace dk
