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

}  // namespace
}  // namespace dk
