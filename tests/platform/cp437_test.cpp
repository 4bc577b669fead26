#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace dk {
namespace {

TEST(Cp437Literal, TurnsUtf8SourceTextIntoCodePageBytes) {
  EXPECT_EQ("Löschen"_cp, "L\x94schen");
  EXPECT_EQ("zusammenfügen"_cp, "zusammenf\x81gen");
  EXPECT_EQ(" ≤≥ Zelkor Mailbox 1.40"_cp, " \xF3\xF2 Zelkor Mailbox 1.40");
  EXPECT_EQ("Größe ÄÖÜ"_cp, "Gr\x94\xE1\x65 \x8E\x99\x9A");
  EXPECT_EQ("plain"_cp.size(), 5u);
}

// The table must agree with glibc's CP437 converter for every byte above 127.
TEST(Cp437Table, MatchesIconv) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int b = 128; b < 256; ++b) {
    char in[1] = {static_cast<char>(b)};
    char out[8] = {};
    char* inp = in;
    char* outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1)) << b;
    std::string expected(out, outp);
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(b))), expected) << b;
    EXPECT_EQ(Utf8ToCp437(expected), std::string(1, static_cast<char>(b))) << b;
  }
  iconv_close(cd);
}

TEST(Cp437Table, RoundTripsAndUnknownCharacters) {
  std::string all;
  for (int b = 32; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
  EXPECT_EQ(Utf8ToCp437("€x"), "?x");
  EXPECT_EQ(Utf8ToCp437("\xC3"), "?");  // cut-off sequence
  EXPECT_EQ(Cp437ToUnicodeGlyph(0), U' ');
  EXPECT_EQ(Cp437ToUnicodeGlyph(178), U'\u2593');
  EXPECT_EQ(Cp437ToUnicodeGlyph(196), U'\u2500');
}

// ASCII goes over eight bytes at a time: an umlaut at any place before, inside or after
// such a piece, alone or beside another, comes out in its place.
TEST(Cp437Table, HighBytesAtEveryPlaceAmongAscii) {
  for (std::size_t length = 1; length <= 20; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string text(length, 'a');
      text[at] = '\x81';  // ü
      const std::string expected =
          std::string(at, 'a') + "\xC3\xBC" + std::string(length - at - 1, 'a');
      EXPECT_EQ(Cp437ToUtf8(text), expected) << length << " " << at;
      text[length - 1] = '\x94';  // ö at the end as well
      const std::string both = at + 1 == length
                                   ? std::string(at, 'a') + "\xC3\xB6"
                                   : expected.substr(0, expected.size() - 1) + "\xC3\xB6";
      EXPECT_EQ(Cp437ToUtf8(text), both) << length << " " << at;
    }
  }
}

// A text taken exactly or not at all: every well-formed character of the code page, and
// none of the forms a lenient decoder would turn into something else.
TEST(Cp437Exact, TakesOnlyWellFormedUtf8OfTheCodePage) {
  EXPECT_EQ(Utf8ToCp437Exactly("gr\xC3\xBC\xC3\x9F \xE2\x96\x93 a\x01"),
            std::string("gr\x81\xE1 \xB2 a\x01"));
  EXPECT_EQ(Utf8ToCp437Exactly(""), std::string());
  for (const char* bad :
       {"\xE4", "\xC3", "\xC3\xA4\xA4", "\xC0\xAE", "\xE0\x80\xAE", "\xED\xA0\x80",
        "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xE2\x82\xAC", "\xE2\x98\xBA"})
    EXPECT_FALSE(Utf8ToCp437Exactly(bad)) << bad;
  EXPECT_EQ(Utf8ToCp437Shown("f\xE4.txt"), "f?.txt");
  EXPECT_EQ(Utf8ToCp437Shown("f\xE2\x82\xAC.txt"), "f?.txt");
  EXPECT_EQ(Utf8ToCp437Shown("\xC3\xBC\xC3"), "\x81?");
}

}  // namespace
}  // namespace dk
