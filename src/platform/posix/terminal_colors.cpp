/*
 * Turns DOS colours into curses colours and chooses bold or reverse video where the terminal has
 * too few.
 */
#include "platform/posix/terminal_colors.h"

namespace dk {

namespace {
constexpr short kCursesOfDos[8] = {0 /* black */, 4 /* blue */,    2 /* green */, 6 /* cyan */,
                                   1 /* red */,   5 /* magenta */, 3 /* brown */, 7 /* grey */};
}  // namespace

short CursesColor(std::uint8_t dosColor) {
  // DOS 12 is 4 with the bright bit: the table gives 1, and adding 8 makes 9.
  return static_cast<short>(kCursesOfDos[dosColor & 7] + (dosColor & 8));
}

TerminalColors ColorsFor(std::uint8_t fg, std::uint8_t bg, int terminalColors) {
  const bool bright = (fg & 8) != 0;
  if (terminalColors < 8) return {-1, -1, bright, (bg & 7) != 0};
  if (terminalColors >= 16) return {CursesColor(fg & 15), CursesColor(bg & 7), false, false};
  // Yellow, DOS 14, becomes curses 3 in bold.
  return {CursesColor(fg & 7), CursesColor(bg & 7), bright, false};
}

}  // namespace dk
