/*
 * Checks how the bytes a terminal sends become key presses. Decode looks at the front of a buffer
 * and answers with a key and the number of bytes used: length zero asks for more bytes, and an
 * empty key with a positive length means bytes taken without a key press. Its second argument says
 * that the escape delay is over, so unfinished input has to be settled now. Tests call Decode
 * directly where length or waiting matters, and DecodeAll, which repeats it until the input is
 * used up, where the resulting keys matter.
 */
#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>
#include <ncurses.h>
#include <term.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/key_print.h"

namespace dk {

namespace {

// Counts up from kScanF1, so F(10) is kScanF1 + 9. The tests pass 1 to 10 only.
Key F(int n) {
  return Key::Extended(static_cast<std::uint8_t>(kScanF1 + n - 1));
}
Key S(ScanCode scan) {
  return Key::Extended(scan);
}
Key C(char c) {
  return Key::Char(c);
}

// Decodes everything as it would arrive after the escape delay.
std::vector<Key> DecodeAll(const KeyDecoder& decoder, std::string_view bytes) {
  std::vector<Key> keys;
  while (!bytes.empty()) {
    DecodedKey d = decoder.Decode(bytes, true);
    // Removing zero bytes would repeat the same decode forever, so a final decode without progress
    // fails the test and ends the loop.
    if (d.length == 0) {
      ADD_FAILURE() << "a final decode asked for more bytes";
      break;
    }
    // Swallowed input has a length but no key. It leaves no trace in the result, yet its bytes
    // must still be removed below.
    if (!d.key.empty()) keys.push_back(d.key);
    bytes.remove_prefix(d.length);
  }
  return keys;
}

// One key press as a terminal sends it. The terminal's name only labels a failure and is never
// given to the decoder, so one built-in table has to serve all rows together.
struct SequenceCase {
  const char* terminal;
  const char* bytes;
  Key key;
};

// What each terminal sends, written down from the terminals' documentation and behaviour
// (cursor keys in both modes where the terminal has an application mode).
const SequenceCase kTerminalSequences[] = {
    {"xterm", "\x1b[A", S(kScanUp)},
    {"xterm", "\x1bOB", S(kScanDown)},
    {"xterm", "\x1bOC", S(kScanRight)},
    {"xterm", "\x1b[D", S(kScanLeft)},
    {"xterm", "\x1bOH", S(kScanHome)},
    {"xterm", "\x1b[H", S(kScanHome)},
    {"xterm", "\x1bOF", S(kScanEnd)},
    {"xterm", "\x1b[F", S(kScanEnd)},
    {"xterm", "\x1b[2~", S(kScanInsert)},
    {"xterm", "\x1b[3~", S(kScanDelete)},
    {"xterm", "\x1b[5~", S(kScanPageUp)},
    {"xterm", "\x1b[6~", S(kScanPageDown)},
    {"xterm", "\x1bOP", F(1)},
    {"xterm", "\x1bOQ", F(2)},
    {"xterm", "\x1bOR", F(3)},
    {"xterm", "\x1bOS", F(4)},
    {"xterm", "\x1b[15~", F(5)},
    {"xterm", "\x1b[17~", F(6)},
    {"xterm", "\x1b[18~", F(7)},
    {"xterm", "\x1b[19~", F(8)},
    {"xterm", "\x1b[20~", F(9)},
    {"xterm", "\x1b[21~", F(10)},
    {"xterm", "\x7f", C(kBackspace)},
    {"xterm", "\r", C(kEnter)},
    {"xterm", "\x1bOM", C(kEnter)},
    {"xterm-256color", "\x1bOA", S(kScanUp)},
    {"xterm-256color", "\x1bOH", S(kScanHome)},
    {"xterm-256color", "\x1bOF", S(kScanEnd)},
    {"xterm-256color", "\x1bOP", F(1)},
    {"xterm-256color", "\x1b[21~", F(10)},
    {"xterm-256color", "\x08", C(kBackspace)},
    {"screen", "\x1bOA", S(kScanUp)},
    {"screen", "\x1bOD", S(kScanLeft)},
    {"screen", "\x1b[1~", S(kScanHome)},
    {"screen", "\x1b[4~", S(kScanEnd)},
    {"screen", "\x1bOP", F(1)},
    {"screen", "\x1b[15~", F(5)},
    {"screen", "\x1b[5~", S(kScanPageUp)},
    {"tmux-256color", "\x1bOB", S(kScanDown)},
    {"tmux-256color", "\x1b[1~", S(kScanHome)},
    {"tmux-256color", "\x1b[4~", S(kScanEnd)},
    {"tmux-256color", "\x1bOS", F(4)},
    {"tmux-256color", "\x1b[20~", F(9)},
    {"tmux-256color", "\x1b[6~", S(kScanPageDown)},
    {"rxvt", "\x1b[A", S(kScanUp)},
    {"rxvt", "\x1b[7~", S(kScanHome)},
    {"rxvt", "\x1b[8~", S(kScanEnd)},
    {"rxvt", "\x1b[11~", F(1)},
    {"rxvt", "\x1b[12~", F(2)},
    {"rxvt", "\x1b[13~", F(3)},
    {"rxvt", "\x1b[14~", F(4)},
    {"rxvt", "\x1b[2~", S(kScanInsert)},
    {"linux", "\x1b[[A", F(1)},
    {"linux", "\x1b[[B", F(2)},
    {"linux", "\x1b[[C", F(3)},
    {"linux", "\x1b[[D", F(4)},
    {"linux", "\x1b[[E", F(5)},
    {"linux", "\x1b[17~", F(6)},
    {"linux", "\x1b[1~", S(kScanHome)},
    {"linux", "\x1b[4~", S(kScanEnd)},
    {"linux", "\x1b[3~", S(kScanDelete)},
    {"linux", "\x7f", C(kBackspace)},
    {"PuTTY", "\x1b[11~", F(1)},
    {"PuTTY", "\x1b[1~", S(kScanHome)},
    {"PuTTY", "\x1b[4~", S(kScanEnd)},
    {"PuTTY", "\x08", C(kBackspace)},
    {"PuTTY VT100+", "\x1bOP", F(1)},
    {"PuTTY VT100+", "\x1bOT", F(5)},
    {"PuTTY VT100+", "\x1bOX", F(9)},
    {"PuTTY VT100+", "\x1bOY", F(10)},
    {"PuTTY SCO", "\x1b[M", F(1)},
    {"PuTTY SCO", "\x1b[Q", F(5)},
    {"PuTTY SCO", "\x1b[V", F(10)},
    {"PuTTY SCO", "\x1b[H", S(kScanHome)},
    {"PuTTY SCO", "\x1b[F", S(kScanEnd)},
    {"PuTTY SCO", "\x1b[I", S(kScanPageUp)},
    {"PuTTY SCO", "\x1b[G", S(kScanPageDown)},
    {"PuTTY SCO", "\x1b[L", S(kScanInsert)},
    {"Windows Terminal", "\x1b[H", S(kScanHome)},
    {"Windows Terminal", "\x1b[F", S(kScanEnd)},
    {"Windows Terminal", "\x1bOP", F(1)},
    {"Windows Terminal", "\r", C(kEnter)},
    {"macOS Terminal", "\x1bOP", F(1)},
    {"macOS Terminal", "\x1b[15~", F(5)},
    {"macOS Terminal", "\x1b[B", S(kScanDown)},
    {"Unix line end", "\n", C(kEnter)},
};

TEST(KeyDecoderTest, DecodesEveryTerminalsSequences) {
  KeyDecoder decoder;
  for (const SequenceCase& c : kTerminalSequences) {
    std::string bytes = c.bytes;
    // Not a final decode: a complete sequence must be recognised at once, without waiting for the
    // escape delay. The messages leave out the first byte, mostly ESC, so that a failure does not
    // send a live sequence to the screen; for a one-byte row that leaves an empty string.
    DecodedKey d = decoder.Decode(bytes, false);
    EXPECT_EQ(d.length, bytes.size()) << c.terminal << " " << bytes.substr(1);
    EXPECT_EQ(d.key, c.key) << c.terminal << " " << bytes.substr(1);
  }
}

// The terminfo entries installed on the machine are a second, independent source: every key
// string they name must decode with the built-in table alone.
TEST(KeyDecoderTest, DecodesTheKeysOfEachTerminfoEntry) {
  KeyDecoder decoder;
  for (const char* term : {"xterm", "xterm-256color", "screen", "tmux-256color", "rxvt", "linux"}) {
    int error = 0;
    // With an error pointer given, setupterm returns on failure instead of ending the process. A
    // missing entry skips the whole test, including the terminals after it in the list.
    if (setupterm(const_cast<char*>(term), fileno(stderr), &error) != OK) {
      GTEST_SKIP() << "terminfo entry " << term << " is not installed";
    }
    int checked = 0;
    for (const TerminfoKey& k : kTerminfoKeys) {
      char* value = tigetstr(const_cast<char*>(k.capability));
      // tigetstr gives null for a capability the entry lacks and -1 for a name that is not a
      // string capability. Neither can be turned into a string.
      if (value == nullptr || value == reinterpret_cast<char*>(-1)) continue;
      std::string bytes = value;
      // The length shows that one decode takes the whole string; the next check shows that it
      // yields exactly the one expected key.
      EXPECT_EQ(decoder.Decode(bytes, true).length, bytes.size()) << term << " " << k.capability;
      EXPECT_EQ(DecodeAll(decoder, bytes), std::vector<Key>{k.key}) << term << " " << k.capability;
      ++checked;
    }
    // Without a lower limit, an entry naming hardly any keys would pass with almost nothing
    // compared.
    EXPECT_GE(checked, 20) << term;
    // Frees the terminal that setupterm allocated, before the next round sets up another.
    del_curterm(cur_term);
  }
}

TEST(KeyDecoderTest, PlainKeys) {
  KeyDecoder decoder;
  EXPECT_EQ(DecodeAll(decoder, "aZ 9"), (std::vector<Key>{C('a'), C('Z'), C(' '), C('9')}));
  EXPECT_EQ(DecodeAll(decoder, "\t\x01"), (std::vector<Key>{C('\t'), C('\x01')}));
  // The explicit length keeps the NUL, which would otherwise end the literal. The NUL is used up
  // without giving a key.
  EXPECT_EQ(DecodeAll(decoder, std::string_view("\0x", 2)), std::vector<Key>{C('x')});
}

TEST(KeyDecoderTest, LoneEscWaitsForTheDelayThenAnswers) {
  KeyDecoder decoder;
  // ESC may be the start of a sequence, so only the end of the delay can tell that it was the key
  // itself.
  EXPECT_EQ(decoder.Decode("\x1b", false).length, 0u);
  DecodedKey d = decoder.Decode("\x1b", true);
  EXPECT_EQ(d.length, 1u);
  EXPECT_EQ(d.key, C(kEsc));
  EXPECT_EQ(DecodeAll(decoder, "\x1b\x1b"), (std::vector<Key>{C(kEsc), C(kEsc)}));
}

// Esc pressed and a key at once after it (ESC ESC [ B, in one read on a slow link) are two
// keys: the Esc is not lost in an Alt form the tool does not know.
TEST(KeyDecoderTest, EscBeforeAWholeSequenceIsEscThenThatKey) {
  KeyDecoder decoder;
  struct Case {
    std::string_view bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"\x1b\x1b[B", {C(kEsc), S(kScanDown)}},
      {"\x1b\x1bOP", {C(kEsc), F(1)}},
      {"\x1b\x1b[15~", {C(kEsc), F(5)}},
      {"\x1b\x1b[1;5A", {C(kEsc)}},  // Ctrl+Up is not the tool's
      {"\x1b\x1b\x1b[A", {C(kEsc), C(kEsc), S(kScanUp)}},
  };
  for (const Case& c : cases) {
    // Even before the delay is over the first ESC is answered alone, with length 1, because the
    // bytes after it already form a whole sequence. The rest stays in the buffer for the next
    // decode.
    DecodedKey first = decoder.Decode(c.bytes, false);
    EXPECT_EQ(first.length, 1u) << c.bytes.substr(1);
    EXPECT_EQ(first.key, C(kEsc)) << c.bytes.substr(1);
    EXPECT_EQ(DecodeAll(decoder, c.bytes), c.keys) << c.bytes.substr(1);
  }
}

TEST(KeyDecoderTest, UnfinishedSequenceWaitsThenIsSwallowed) {
  KeyDecoder decoder;
  // Each of these is the beginning of a longer sequence. Once the delay is over all its bytes go
  // together; giving up only the ESC would turn the rest, such as "[15", into typed characters.
  for (std::string_view bytes : {"\x1b[", "\x1b[1", "\x1b[15", "\x1bO", "\x1b[[", "\x1b[1;5"}) {
    EXPECT_EQ(decoder.Decode(bytes, false).length, 0u) << bytes.substr(1);
    DecodedKey d = decoder.Decode(bytes, true);
    EXPECT_EQ(d.length, bytes.size()) << bytes.substr(1);
    EXPECT_TRUE(d.key.empty()) << bytes.substr(1);
  }
}

TEST(KeyDecoderTest, UnknownSequencesAreSwallowedWhole) {
  KeyDecoder decoder;
  // The length leaves out the last byte of the input, an ordinary character that must survive. In
  // the first row ESC [ 1 ; 5 A makes 6 bytes, and the x after it is the next key.
  struct Case {
    std::string_view bytes;
    std::size_t length;
  } cases[] = {
      {"\x1b[1;5Ax", 6},       // Ctrl+Up
      {"\x1b[15;2~x", 7},      // Shift+F5
      {"\x1b[23~x", 5},        // F11
      {"\x1b[200~x", 6},       // start of a paste
      {"\x1b[<0;12;5Mx", 10},  // a mouse report
      {"\x1bO2Px", 4},         // Shift+F1 of old xterms
      {"\x1b[Ex", 3},          // the keypad's middle key
      {"\x1b[2$x", 4},         // rxvt's Shift+Insert
      {"\x1b[11^x", 5},        // rxvt's Ctrl+F1
      {"\x1bxy", 2},           // Alt+x
  };
  for (const Case& c : cases) {
    DecodedKey d = decoder.Decode(c.bytes, false);
    EXPECT_EQ(d.length, c.length) << c.bytes.substr(1);
    EXPECT_TRUE(d.key.empty()) << c.bytes.substr(1);
    // The last key must be that trailing character, which shows that swallowing stopped exactly at
    // the end of the sequence.
    EXPECT_EQ(DecodeAll(decoder, c.bytes).back(), C(c.bytes.back())) << c.bytes.substr(1);
  }
}

TEST(KeyDecoderTest, BrokenSequenceEndsBeforeTheByteThatBreaksIt) {
  KeyDecoder decoder;
  // The second ESC cannot belong to the first sequence, so only ESC [ 1 is dropped and decoding
  // resumes at that ESC. Were it swallowed too, "[A" would arrive as typed text instead of the Up
  // key.
  EXPECT_EQ(DecodeAll(decoder, "\x1b[1\x1b[A"), std::vector<Key>{S(kScanUp)});
  EXPECT_EQ(DecodeAll(decoder, "\x1b[\r"), std::vector<Key>{C(kEnter)});
}

TEST(KeyDecoderTest, TypeAheadDecodesKeyByKey) {
  KeyDecoder decoder;
  // Seven keys from one buffer with nothing between them: each decode must use its own bytes only,
  // or the following key would be misread.
  EXPECT_EQ(
      DecodeAll(decoder, "\x1b[B\x1b[Bj\r\x1bOP\x1b[[E\x7f"),
      (std::vector<Key>{S(kScanDown), S(kScanDown), C('j'), C(kEnter), F(1), F(5), C(kBackspace)}));
}

TEST(KeyDecoderTest, Utf8TextBecomesCodePage437) {
  KeyDecoder decoder;
  // UTF-8 is the charset unless another is set. Each letter here is two bytes but one key: ä
  // arrives as C3 A4 and becomes 84.
  EXPECT_EQ(DecodeAll(decoder, "äöüÄÖÜß"),
            (std::vector<Key>{C('\x84'), C('\x94'), C('\x81'), C('\x8E'), C('\x99'), C('\x9A'),
                              C('\xE1')}));
  EXPECT_EQ(DecodeAll(decoder, "é±"), (std::vector<Key>{C('\x82'), C('\xF1')}));
}

TEST(KeyDecoderTest, Utf8ThatCodePage437LacksOrThatIsBrokenIsDropped) {
  KeyDecoder decoder;
  // The euro sign is valid UTF-8 but has no place in code page 437, so its three bytes go as one.
  // The next three inputs are broken: a byte UTF-8 never uses, a lead byte without its
  // continuation, and a continuation without a lead. In each case the x must survive.
  EXPECT_EQ(DecodeAll(decoder, "€x"), std::vector<Key>{C('x')});
  EXPECT_EQ(DecodeAll(decoder, "\xFFx"), std::vector<Key>{C('x')});
  EXPECT_EQ(DecodeAll(decoder, "\xC3x"), std::vector<Key>{C('x')});
  EXPECT_EQ(DecodeAll(decoder, "\xA4x"), std::vector<Key>{C('x')});
  // A character cut off in the middle waits for its remaining bytes as an escape sequence does,
  // and is dropped whole once the decode is final.
  EXPECT_EQ(decoder.Decode("\xC3", false).length, 0u);
  EXPECT_EQ(decoder.Decode("\xE2\x82", false).length, 0u);
  EXPECT_EQ(decoder.Decode("\xE2\x82", true).length, 2u);
}

TEST(KeyDecoderTest, SingleByteLocaleText) {
  std::array<char32_t, 128> latin1{};
  // The table covers bytes 80 to FF, indexed by byte minus 128, and 0 marks a byte without a
  // character. Byte E4 is index 100 and gives 228, which is ä.
  for (int i = 0; i < 128; ++i) latin1[i] = i < 32 ? 0 : char32_t(128 + i);
  KeyDecoder decoder;
  decoder.UseSingleByteCharset(latin1);
  EXPECT_EQ(DecodeAll(decoder, "\xE4\xDF\xD6"),
            (std::vector<Key>{C('\x84'), C('\xE1'), C('\x99')}));
  // A4 has a character in the table that code page 437 lacks, and 85 has none in the table; both
  // are dropped.
  EXPECT_EQ(DecodeAll(decoder, "\xA4\x85x"), std::vector<Key>{C('x')});
  EXPECT_EQ(DecodeAll(decoder, "\x1b[A"), std::vector<Key>{S(kScanUp)});
}

TEST(KeyDecoderTest, TerminalsOwnSequencesComeFirst) {
  KeyDecoder decoder;
  decoder.AddSequence("\x1b[25~", F(10));
  // The built-in table reads this sequence as F9, so getting '=' shows that an added sequence wins
  // over it.
  decoder.AddSequence("\x1bOX", Key::Char('='));
  decoder.AddSequence("\x7f", F(1));  // not an escape sequence: ignored
  EXPECT_EQ(DecodeAll(decoder, "\x1b[25~\x1bOX\x7f"),
            (std::vector<Key>{F(10), C('='), C(kBackspace)}));
}

TEST(KeyDecoderTest, SequenceLengthFollowsTheSyntax) {
  EXPECT_EQ(EscapeSequenceLength("\x1b[A"), 3u);
  EXPECT_EQ(EscapeSequenceLength("\x1b[1;5A"), 6u);
  // The second [ would by itself be a valid final byte and end the sequence at 3. The Linux
  // console's function keys need the letter after it as well.
  EXPECT_EQ(EscapeSequenceLength("\x1b[[A"), 4u);
  EXPECT_EQ(EscapeSequenceLength("\x1bOP"), 3u);
  EXPECT_EQ(EscapeSequenceLength("\x1b[12"), 0u);
  // The input has 42 bytes and no final byte. The length is capped at 32, so endless parameters
  // cannot keep the decoder asking for more.
  EXPECT_EQ(EscapeSequenceLength(std::string("\x1b[") + std::string(40, '1')), 32u);
}

}  // namespace
}  // namespace dk
