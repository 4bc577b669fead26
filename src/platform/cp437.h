// Code page 437, the character set of every text inside the tool.
//
// Program texts are written in UTF-8 in the source and turned into code page 437 bytes at
// compile time with the _cp suffix: "Löschen"_cp is a std::string_view of 7 bytes.
// Conversion at run time (terminal output, UTF-8 key input) uses the same table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dk {

// Unicode code point of every code page 437 byte from 128 to 255.
inline constexpr std::array<char32_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The code page 437 byte of a code point, or -1 when the code page has none.
constexpr int Cp437FromUnicode(char32_t cp) {
  if (cp < 128) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kCp437High.size(); ++i)
    if (kCp437High[i] == cp) return static_cast<int>(128 + i);
  return -1;
}

// What a code page 437 byte looks like as Unicode on a screen. The control range shows as
// the glyphs of the PC's character generator, NUL as a blank.
char32_t Cp437ToUnicodeGlyph(std::uint8_t byte);

// Code page 437 bytes to UTF-8 and back (unknown code points become '?').
std::string Cp437ToUtf8(std::string_view cp437);
std::string Utf8ToCp437(std::string_view utf8);
// The same, for a text that must not be altered: none when it is not valid UTF-8 or holds
// a character that code page 437 has not.
std::optional<std::string> Utf8ToCp437Exactly(std::string_view utf8);
// For showing such a text: each byte that does not begin a character of the code page as
// '?', so "f\xE4.txt" shows as "f?.txt".
std::string Utf8ToCp437Shown(std::string_view utf8);

namespace detail {

template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <std::size_t N>
struct Cp437Bytes {
  char text[N]{};
  std::size_t size = 0;
};

constexpr char32_t DecodeUtf8At(const char* s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  if (b < 0x80) return s[i++];
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  char32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
  i += extra + 1;
  return cp;
}

template <Utf8Literal S>
constexpr auto ConvertLiteral() {
  constexpr std::size_t n = sizeof(S.text);
  Cp437Bytes<n> out;
  std::size_t i = 0;
  while (i + 1 < n) {
    int c = Cp437FromUnicode(DecodeUtf8At(S.text, i));
    if (c < 0) throw "character not in code page 437";
    out.text[out.size++] = static_cast<char>(c);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kConverted = ConvertLiteral<S>();

}  // namespace detail

template <detail::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  return {detail::kConverted<S>.text, detail::kConverted<S>.size};
}

}  // namespace dk
