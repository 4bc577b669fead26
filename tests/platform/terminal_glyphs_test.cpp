/*
 * Checks which character stands for a code page 437 byte on terminals of differing ability.
 * GlyphFor gets the byte and a predicate that says whether a Unicode character can be shown; if
 * not, it falls back to the line-drawing set or to a similar ASCII character. Fixed predicates
 * make the table independent of the machine's locales, and the last tests use CurrentLocaleHas
 * with a real locale.
 */
#include "platform/posix/terminal_glyphs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace dk {
namespace {

bool Everything(char32_t) {
  return true;
}
bool Latin1(char32_t ch) {
  return ch <= 0xFF;
}
bool Ascii(char32_t ch) {
  return ch < 0x80;
}

TerminalGlyph Char(char32_t ch) {
  return {ch, false};
}
// The letter is a code in the line-drawing set and not text: "q" with the flag set is a horizontal
// line, without it a plain q.
TerminalGlyph Lines(char letter) {
  return {static_cast<char32_t>(letter), true};
}

// One byte with the result expected under each of the three predicates. Byte 241, the plus-minus
// sign, is shown as itself in Latin-1 and becomes line drawing "g" in ASCII; byte 224, alpha, is
// missing from Latin-1 too and becomes a plain "a" in both.
struct GlyphCase {
  std::uint8_t byte;
  TerminalGlyph utf8;
  TerminalGlyph latin1;
  TerminalGlyph ascii;
};

const GlyphCase kCases[] = {
    {'A', Char('A'), Char('A'), Char('A')},
    {196, Char(0x2500), Lines('q'), Lines('q')},  // frame lines and corners
    {179, Char(0x2502), Lines('x'), Lines('x')},
    {218, Char(0x250C), Lines('l'), Lines('l')},
    {191, Char(0x2510), Lines('k'), Lines('k')},
    {192, Char(0x2514), Lines('m'), Lines('m')},
    {217, Char(0x2518), Lines('j'), Lines('j')},
    {205, Char(0x2550), Lines('q'), Lines('q')},    // a double line
    {178, Char(0x2593), Lines('a'), Lines('a')},    // the progress bar's block
    {243, Char(0x2264), Lines('y'), Lines('y')},    // <=
    {242, Char(0x2265), Lines('z'), Lines('z')},    // >=
    {132, Char(0x00E4), Char(0x00E4), Char('a')},   // ä
    {148, Char(0x00F6), Char(0x00F6), Char('o')},   // ö
    {129, Char(0x00FC), Char(0x00FC), Char('u')},   // ü
    {142, Char(0x00C4), Char(0x00C4), Char('A')},   // Ä
    {153, Char(0x00D6), Char(0x00D6), Char('O')},   // Ö
    {154, Char(0x00DC), Char(0x00DC), Char('U')},   // Ü
    {225, Char(0x00DF), Char(0x00DF), Char('s')},   // ß
    {130, Char(0x00E9), Char(0x00E9), Char('e')},   // é
    {241, Char(0x00B1), Char(0x00B1), Lines('g')},  // ±
    {224, Char(0x03B1), Char('a'), Char('a')},      // α
    {171, Char(0x00BD), Char(0x00BD), Char('%')},   // ½
    {236, Char(0x221E), Char('8'), Char('8')},      // ∞
    {0, Char(' '), Char(' '), Char(' ')},
    {16, Char(0x25BA), Lines('+'), Lines('+')},  // ►
    {1, Char(0x263A), Char('o'), Char('o')},     // ☺
};

TEST(TerminalGlyphsTest, EachLocaleShowsWhatItCan) {
  for (const GlyphCase& c : kCases) {
    EXPECT_EQ(GlyphFor(c.byte, Everything), c.utf8) << int(c.byte);
    EXPECT_EQ(GlyphFor(c.byte, Latin1), c.latin1) << int(c.byte);
    EXPECT_EQ(GlyphFor(c.byte, Ascii), c.ascii) << int(c.byte);
  }
}

TEST(TerminalGlyphsTest, WithoutUnicodeEveryByteIsOneAsciiCharacterOrALineDrawing) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int byte = 0; byte < 256; ++byte) {
    TerminalGlyph g = GlyphFor(static_cast<std::uint8_t>(byte), Ascii);
    // The range 0x20 to 0x7E leaves out control characters and DEL, which would upset the terminal
    // instead of filling a cell.
    EXPECT_GE(g.ch, 0x20u) << byte;
    EXPECT_LT(g.ch, 0x7Fu) << byte;
  }
}

class TerminalGlyphsLocaleTest : public ::testing::Test {
 protected:
  // The locale belongs to the whole process, so each test puts it back for the next.
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(TerminalGlyphsLocaleTest, Utf8LocaleShowsEveryByteAsItsUnicodeForm) {
  // Not every system has C.UTF-8, so its absence skips the test; the "C" locale is always there,
  // which is why the next test can assert it.
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "the C.UTF-8 locale is missing";
  for (int byte = 1; byte < 256; ++byte) {
    TerminalGlyph g = GlyphFor(static_cast<std::uint8_t>(byte), CurrentLocaleHas);
    EXPECT_FALSE(g.lineDrawing) << byte;
    // Equal results mean that the locale's predicate accepted the Unicode form of each byte and no
    // fallback was taken.
    EXPECT_EQ(g, GlyphFor(static_cast<std::uint8_t>(byte), Everything)) << byte;
  }
}

TEST_F(TerminalGlyphsLocaleTest, AsciiLocaleFallsBack) {
  ASSERT_TRUE(std::setlocale(LC_CTYPE, "C"));
  EXPECT_EQ(GlyphFor(132, CurrentLocaleHas), Char('a'));
  EXPECT_EQ(GlyphFor(196, CurrentLocaleHas), Lines('q'));
  EXPECT_EQ(GlyphFor('z', CurrentLocaleHas), Char('z'));
}

}  // namespace
}  // namespace dk
