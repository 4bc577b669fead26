/*
 * Converts text between code page 437 bytes and UTF-8, using the table kCp437High in both
 * directions for the upper 128 bytes and passing ASCII through by value. Going out, each upper
 * byte becomes a code point that AppendUtf8 encodes. Coming in, there is a lenient path that
 * decodes by itself and a strict one, where StrictCodePoint validates each sequence and its two
 * callers either give up or put '?'. The glyph look-up stands apart: only it gives bytes below 32
 * and 127 a picture, while the text conversions leave them as control characters.
 */
#include "platform/cp437.h"

#include <cstring>

namespace dk {

namespace {
// The PC's glyphs for the bytes 0 to 31.
constexpr char32_t kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// The lead byte carries the length and the top bits, each later byte six more: 0x2502 becomes E2
// 94 82.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

char32_t Cp437ToUnicodeGlyph(std::uint8_t byte) {
  if (byte < 32) return kLowGlyphs[byte];
  // One way only: Cp437FromUnicode gives -1 for 0x2302.
  if (byte == 127) return 0x2302;
  if (byte < 128) return byte;
  return kCp437High[byte - 128];
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  // Runs of ASCII, most of any text, go over as they are in one piece: a list of a
  // million records passes through here.
  std::size_t i = 0;
  while (i < cp437.size()) {
    std::size_t ascii = i;
    // Eight bytes at a time while none has its high bit set.
    constexpr std::uint64_t kHighBits = 0x8080808080808080U;
    for (std::uint64_t word; ascii + 8 <= cp437.size(); ascii += 8) {
      // memcpy reads at any alignment, and the mask is the same in every byte, so byte order does
      // not matter.
      std::memcpy(&word, cp437.data() + ascii, 8);
      if (word & kHighBits) break;
    }
    while (ascii < cp437.size() && static_cast<std::uint8_t>(cp437[ascii]) < 128) ++ascii;
    out.append(cp437.substr(i, ascii - i));
    if (ascii == cp437.size()) break;
    // The scan stopped at a byte of 128 or more, so the index cannot be negative.
    AppendUtf8(out, kCp437High[static_cast<std::uint8_t>(cp437[ascii]) - 128]);
    i = ascii + 1;
  }
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto b = static_cast<unsigned char>(utf8[i]);
    int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra >= utf8.size()) {
      out += '?';
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += extra + 1;
    int c = Cp437FromUnicode(cp);
    out += c < 0 ? '?' : static_cast<char>(c);
  }
  return out;
}

namespace {

// The code point of the well-formed UTF-8 sequence at `i` (moving `i` past it), or none:
// a stray or missing continuation byte, an overlong form, a surrogate, beyond U+10FFFF.
std::optional<char32_t> StrictCodePoint(std::string_view utf8, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(utf8[i]);
  const int extra = lead < 0x80   ? 0
                    : lead < 0xC2 ? -1
                    : lead < 0xE0 ? 1
                    : lead < 0xF0 ? 2
                    : lead < 0xF5 ? 3
                                  : -1;
  // A sequence needs extra + 1 bytes; subtracting from the size keeps the check free of overflow.
  if (extra < 0 || utf8.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(utf8[i + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  // The least value per length catches overlong forms the lead byte lets through: E0 80 80 decodes
  // to 0, below 0x800.
  if (cp < kLeast[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return std::nullopt;
  // Moved only on success; on failure the caller still has the start of the bad sequence.
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

}  // namespace

std::optional<std::string> Utf8ToCp437Exactly(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> cp = StrictCodePoint(utf8, i);
    const int c = cp ? Cp437FromUnicode(*cp) : -1;
    // One bad character drops the whole result, so no partly converted text gets out.
    if (c < 0) return std::nullopt;
    out += static_cast<char>(c);
  }
  return out;
}

std::string Utf8ToCp437Shown(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t at = i;
    const std::optional<char32_t> cp = StrictCodePoint(utf8, i);
    const int c = cp ? Cp437FromUnicode(*cp) : -1;
    out += c < 0 ? '?' : static_cast<char>(c);
    // StrictCodePoint left `i` in place, so without this step the loop would never end. A valid
    // character outside the code page is already passed whole and shows as a single '?'.
    if (!cp) i = at + 1;
  }
  return out;
}

}  // namespace dk
