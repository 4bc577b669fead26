#include "platform/posix/terminal_glyphs.h"

#include <climits>
#include <cwchar>
#include <string_view>

#include "platform/cp437.h"

namespace dk {

namespace {

// The bytes shown with each letter of the line-drawing set; double lines become single.
struct LineDrawing {
  char letter;
  std::string_view bytes;
};
constexpr LineDrawing kLineDrawing[] = {
    {'q', "\xC4\xCD"},
    {'x', "\xB3\xBA"},
    {'l', "\xDA\xC9\xD5\xD6"},
    {'k', "\xBF\xBB\xB7\xB8"},
    {'m', "\xC0\xC8\xD3\xD4"},
    {'j', "\xD9\xBC\xBD\xBE"},
    {'t', "\xC3\xCC\xC6\xC7"},
    {'u', "\xB4\xB9\xB5\xB6"},
    {'w', "\xC2\xCB\xD1\xD2"},
    {'v', "\xC1\xCA\xCF\xD0"},
    {'n', "\xC5\xCE\xD7\xD8"},
    {'a', "\xB0\xB1\xB2"},  // the shade blocks
    {'0', "\xDB"},          // the full block
    {'y', "\xF3"},          // less or equal
    {'z', "\xF2"},          // greater or equal
    {'{', "\xE3"},          // pi
    {'g', "\xF1"},          // plus or minus
    {'f', "\xF8"},          // degree
    {'~', "\xF9\xFA\x07"},  // bullets
    {'}', "\x9C"},          // pound sign
    {'`', "\x04"},          // diamond
    {'-', "\x18\x1E"},      // arrows up, down, right, left
    {'.', "\x19\x1F"},
    {'+', "\x1A\x10"},
    {',', "\x1B\x11"},
};

char LineDrawingLetter(std::uint8_t byte) {
  for (const LineDrawing& d : kLineDrawing)
    if (d.bytes.find(static_cast<char>(byte)) != std::string_view::npos) return d.letter;
  return 0;
}

// One ASCII character per byte for when nothing better exists.
constexpr char kLowStandIns[33] = " oo*****#o#mfdd*><|!PS_|^v><L-^v";
constexpr char kHighStandIns[129] =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--%%!<>###|++++++|+++++"
    "++++-++++++++=+++++++++++++#####"
    "asGpSsutFOOd8fen=+><()/~o..vn2# ";

char StandIn(std::uint8_t byte) {
  if (byte < 32) return kLowStandIns[byte];
  if (byte == 127) return '^';
  if (byte < 128) return static_cast<char>(byte);
  return kHighStandIns[byte - 128];
}

}  // namespace

TerminalGlyph GlyphFor(std::uint8_t byte, const std::function<bool(char32_t)>& localeHas) {
  const char32_t unicode = Cp437ToUnicodeGlyph(byte);
  if (unicode < 128 || localeHas(unicode)) return {unicode, false};
  if (char letter = LineDrawingLetter(byte)) return {static_cast<char32_t>(letter), true};
  return {static_cast<char32_t>(StandIn(byte)), false};
}

bool CurrentLocaleHas(char32_t ch) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const auto wide = static_cast<wchar_t>(ch);
  return std::wcrtomb(bytes, wide, &state) != static_cast<std::size_t>(-1) && ::wcwidth(wide) == 1;
}

}  // namespace dk
