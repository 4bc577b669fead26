#include "platform/posix/key_decoder.h"

#include "platform/cp437.h"

namespace dk {

namespace {

constexpr char kEscByte = '\x1b';
// No key sequence is longer; a run of parameter bytes beyond it is swallowed in pieces.
constexpr std::size_t kLongestSequence = 32;

Key Scan(ScanCode scan) {
  return Key::Extended(scan);
}

struct Builtin {
  const char* bytes;
  Key key;
};

// Every form in use for the keys the tool knows. Where two terminal families disagree the
// more common meaning wins: ESC O X is F9 (PuTTY's VT100+ mode), not the keypad's "=".
const Builtin kBuiltins[] = {
    // Cursor keys, normal and application mode.
    {"\x1b[A", Scan(kScanUp)},
    {"\x1b[B", Scan(kScanDown)},
    {"\x1b[C", Scan(kScanRight)},
    {"\x1b[D", Scan(kScanLeft)},
    {"\x1bOA", Scan(kScanUp)},
    {"\x1bOB", Scan(kScanDown)},
    {"\x1bOC", Scan(kScanRight)},
    {"\x1bOD", Scan(kScanLeft)},
    // Home and End: xterm, VT220 Find/Select (screen, tmux, Linux, PuTTY), rxvt.
    {"\x1b[H", Scan(kScanHome)},
    {"\x1bOH", Scan(kScanHome)},
    {"\x1b[1~", Scan(kScanHome)},
    {"\x1b[7~", Scan(kScanHome)},
    {"\x1b[F", Scan(kScanEnd)},
    {"\x1bOF", Scan(kScanEnd)},
    {"\x1b[4~", Scan(kScanEnd)},
    {"\x1b[8~", Scan(kScanEnd)},
    // The editing block.
    {"\x1b[2~", Scan(kScanInsert)},
    {"\x1b[3~", Scan(kScanDelete)},
    {"\x1b[5~", Scan(kScanPageUp)},
    {"\x1b[6~", Scan(kScanPageDown)},
    // PuTTY's SCO mode.
    {"\x1b[L", Scan(kScanInsert)},
    {"\x1b[I", Scan(kScanPageUp)},
    {"\x1b[G", Scan(kScanPageDown)},
    // F1 to F4: VT100 PF keys (xterm, screen, tmux), VT220 (rxvt, PuTTY), Linux console.
    {"\x1bOP", Scan(kScanF1)},
    {"\x1bOQ", Scan(kScanF2)},
    {"\x1bOR", Scan(kScanF3)},
    {"\x1bOS", Scan(kScanF4)},
    {"\x1b[11~", Scan(kScanF1)},
    {"\x1b[12~", Scan(kScanF2)},
    {"\x1b[13~", Scan(kScanF3)},
    {"\x1b[14~", Scan(kScanF4)},
    {"\x1b[[A", Scan(kScanF1)},
    {"\x1b[[B", Scan(kScanF2)},
    {"\x1b[[C", Scan(kScanF3)},
    {"\x1b[[D", Scan(kScanF4)},
    {"\x1b[[E", Scan(kScanF5)},
    // F5 to F10, VT220 numbering (there is no 16 and no 22).
    {"\x1b[15~", Scan(kScanF5)},
    {"\x1b[17~", Scan(kScanF6)},
    {"\x1b[18~", Scan(kScanF7)},
    {"\x1b[19~", Scan(kScanF8)},
    {"\x1b[20~", Scan(kScanF9)},
    {"\x1b[21~", Scan(kScanF10)},
    // PuTTY's VT100+ mode continues the PF keys.
    {"\x1bOT", Scan(kScanF5)},
    {"\x1bOU", Scan(kScanF6)},
    {"\x1bOV", Scan(kScanF7)},
    {"\x1bOW", Scan(kScanF8)},
    {"\x1bOX", Scan(kScanF9)},
    {"\x1bOY", Scan(kScanF10)},
    // PuTTY's SCO mode: F1 to F10 as ESC [ M to ESC [ V.
    {"\x1b[M", Scan(kScanF1)},
    {"\x1b[N", Scan(kScanF2)},
    {"\x1b[O", Scan(kScanF3)},
    {"\x1b[P", Scan(kScanF4)},
    {"\x1b[Q", Scan(kScanF5)},
    {"\x1b[R", Scan(kScanF6)},
    {"\x1b[S", Scan(kScanF7)},
    {"\x1b[T", Scan(kScanF8)},
    {"\x1b[U", Scan(kScanF9)},
    {"\x1b[V", Scan(kScanF10)},
    // The numeric keypad in application mode.
    {"\x1bOM", Key::Char(kEnter)},
    {"\x1bOj", Key::Char('*')},
    {"\x1bOk", Key::Char('+')},
    {"\x1bOl", Key::Char(',')},
    {"\x1bOm", Key::Char('-')},
    {"\x1bOn", Key::Char('.')},
    {"\x1bOo", Key::Char('/')},
    {"\x1bOp", Key::Char('0')},
    {"\x1bOq", Key::Char('1')},
    {"\x1bOr", Key::Char('2')},
    {"\x1bOs", Key::Char('3')},
    {"\x1bOt", Key::Char('4')},
    {"\x1bOu", Key::Char('5')},
    {"\x1bOv", Key::Char('6')},
    {"\x1bOw", Key::Char('7')},
    {"\x1bOx", Key::Char('8')},
    {"\x1bOy", Key::Char('9')},
};

bool IsParameterByte(unsigned char b) {
  return b >= 0x30 && b <= 0x3F;
}
bool IsIntermediateByte(unsigned char b) {
  return b >= 0x20 && b <= 0x2F;
}
bool IsFinalByte(unsigned char b) {
  return b >= 0x40 && b <= 0x7E;
}

DecodedKey Swallow(std::size_t length) {
  return {length, Key()};
}
DecodedKey NeedMore() {
  return {0, Key()};
}

DecodedKey TextChar(std::size_t length, char32_t cp) {
  int c = cp == 0 ? -1 : Cp437FromUnicode(cp);
  return c < 0 ? Swallow(length) : DecodedKey{length, Key::Char(static_cast<char>(c))};
}

}  // namespace

const std::array<TerminfoKey, 22> kTerminfoKeys = {{
    {"kcuu1", Scan(kScanUp)},     {"kcud1", Scan(kScanDown)},   {"kcub1", Scan(kScanLeft)},
    {"kcuf1", Scan(kScanRight)},  {"khome", Scan(kScanHome)},   {"kend", Scan(kScanEnd)},
    {"kpp", Scan(kScanPageUp)},   {"knp", Scan(kScanPageDown)}, {"kich1", Scan(kScanInsert)},
    {"kdch1", Scan(kScanDelete)}, {"kent", Key::Char(kEnter)},  {"kbs", Key::Char(kBackspace)},
    {"kf1", Scan(kScanF1)},       {"kf2", Scan(kScanF2)},       {"kf3", Scan(kScanF3)},
    {"kf4", Scan(kScanF4)},       {"kf5", Scan(kScanF5)},       {"kf6", Scan(kScanF6)},
    {"kf7", Scan(kScanF7)},       {"kf8", Scan(kScanF8)},       {"kf9", Scan(kScanF9)},
    {"kf10", Scan(kScanF10)},
}};

std::size_t EscapeSequenceLength(std::string_view bytes) {
  if (bytes.size() < 2) return 0;
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t i = 2;
  // The Linux console's F1 to F5: ESC [ [ and one letter.
  if (bytes[1] == '[' && bytes.size() > 2 && bytes[2] == '[') {
    if (bytes.size() < 4) return 0;
    return IsFinalByte(at(3)) ? 4 : 3;
  }
  while (i < bytes.size() && i < kLongestSequence && IsParameterByte(at(i))) ++i;
  while (i < bytes.size() && i < kLongestSequence && IsIntermediateByte(at(i))) {
    // rxvt ends its shifted keys with "$" (ESC [ 2 $); nothing the keyboard sends uses "$"
    // as an intermediate.
    if (bytes[i] == '$') return i + 1;
    ++i;
  }
  if (i >= kLongestSequence) return kLongestSequence;
  if (i >= bytes.size()) return 0;
  return IsFinalByte(at(i)) ? i + 1 : i;
}

KeyDecoder::KeyDecoder() {
  for (const Builtin& b : kBuiltins) sequences_.emplace(b.bytes, b.key);
}

void KeyDecoder::UseSingleByteCharset(const std::array<char32_t, 128>& high) {
  utf8_ = false;
  high_ = high;
}

void KeyDecoder::AddSequence(std::string_view bytes, Key key) {
  if (bytes.size() < 3 || bytes[0] != kEscByte || (bytes[1] != '[' && bytes[1] != 'O')) return;
  if (EscapeSequenceLength(bytes) != bytes.size()) return;
  sequences_.insert_or_assign(std::string(bytes), key);
}

DecodedKey KeyDecoder::Decode(std::string_view bytes, bool final) const {
  if (bytes.empty()) return NeedMore();
  const auto b = static_cast<unsigned char>(bytes[0]);
  switch (b) {
    case 0x1b:
      return DecodeEscape(bytes, final);
    case 0:
      return Swallow(1);
    case 8:
    case 127:
      return {1, Key::Char(kBackspace)};
    case '\r':
    case '\n':
      return {1, Key::Char(kEnter)};
  }
  if (b < 128) return {1, Key::Char(static_cast<char>(b))};
  if (!utf8_) return TextChar(1, high_[b - 128]);
  return DecodeUtf8(bytes, final);
}

DecodedKey KeyDecoder::DecodeEscape(std::string_view bytes, bool final) const {
  if (bytes.size() == 1) return final ? DecodedKey{1, Key::Char(kEsc)} : NeedMore();
  const char next = bytes[1];
  if (next == '[' || next == 'O') {
    std::size_t length = EscapeSequenceLength(bytes);
    if (length == 0) return final ? Swallow(bytes.size()) : NeedMore();
    auto found = sequences_.find(bytes.substr(0, length));
    return found == sequences_.end() ? Swallow(length) : DecodedKey{length, found->second};
  }
  // A second ESC begins the next key: Esc pressed and a cursor key at once after it arrive
  // as ESC ESC [ B, and both count (Alt with a cursor key means nothing to the tool).
  if (next == kEscByte) return {1, Key::Char(kEsc)};
  // ESC and one more character in the same breath is Alt with that character.
  const auto after = static_cast<unsigned char>(next);
  if (after >= 0x20 && after <= 0x7F) return Swallow(2);
  return {1, Key::Char(kEsc)};
}

DecodedKey KeyDecoder::DecodeUtf8(std::string_view bytes, bool final) const {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0) return Swallow(1);
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return final ? Swallow(bytes.size()) : NeedMore();
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b & 0xC0) != 0x80) return Swallow(i);
    cp = (cp << 6) | (b & 0x3F);
  }
  return TextChar(length, cp);
}

}  // namespace dk
