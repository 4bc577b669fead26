// How a code page 437 byte shows on the terminal: always as exactly one character cell,
// so no column ever moves.
//
// Under a UTF-8 locale every byte shows as its Unicode form. Under another locale a byte
// shows as the locale's own character where it has one (Latin-1 has the umlauts), else as
// a character of the terminal's line-drawing set (frames, the shade blocks, <= and >=), else
// as a one-letter stand-in such as a for ä.
#pragma once

#include <cstdint>
#include <functional>

namespace dk {

struct TerminalGlyph {
  char32_t ch = ' ';
  // ch is the letter that names a character of the line-drawing set (curses' ACS letters:
  // q a horizontal line, x a vertical one, l k m j the corners, a the shade block).
  bool lineDrawing = false;
  bool operator==(const TerminalGlyph&) const = default;
};

// `localeHas` tells whether the locale can write a character in one cell.
TerminalGlyph GlyphFor(std::uint8_t byte, const std::function<bool(char32_t)>& localeHas);

// Whether the current locale (LC_CTYPE) can write the character, one cell wide.
bool CurrentLocaleHas(char32_t ch);

}  // namespace dk
