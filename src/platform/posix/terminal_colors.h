// The DOS text palette on a terminal.
//
// DOS numbers its colours blue 1, red 4, brown 6; curses numbers them red 1, blue 4, yellow
// 3. Bright foregrounds (8 to 15) use the terminal's bright colours where it has 16 or more,
// and the dark colour in bold where it has only 8. Backgrounds are always the dark colours:
// on DOS the background's bright bit means blinking.
#pragma once

#include <cstdint>

namespace dk {

// The curses colour of a DOS colour 0 to 15 (the bright ones are 8 above the dark ones).
short CursesColor(std::uint8_t dosColor);

struct TerminalColors {
  short fg = 0;
  short bg = 0;
  bool bold = false;
  // A terminal without colours shows every cell with a background other than black in
  // reverse video.
  bool reverse = false;
  bool operator==(const TerminalColors&) const = default;
};

// `terminalColors`: how many colours the terminal has (curses' COLORS; 0 for none).
TerminalColors ColorsFor(std::uint8_t fg, std::uint8_t bg, int terminalColors);

}  // namespace dk
