// Turns the bytes a terminal sends into DOS keys.
//
// Every terminal family sends its own escape sequences for the cursor and function keys, and
// terminfo entries often name only one of several forms a terminal can send. The decoder
// knows the sequences of xterm, screen, tmux, rxvt, the Linux console and the common SSH
// clients (PuTTY in its keyboard modes, Windows and Mac terminals), and takes the running
// terminal's own terminfo strings on top.
//
// Any sequence that starts with ESC [ or ESC O is read whole, by its syntax, and an unknown
// one is swallowed: it never turns into an Esc (which abandons everything) followed by text.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace dk {

struct DecodedKey {
  // Bytes the key took from the front of the input; 0 when more bytes are needed to decide.
  std::size_t length = 0;
  // The key; no key when the bytes were swallowed (unknown sequence, or a character that
  // code page 437 lacks).
  Key key;
};

// The terminfo key capabilities the console reads from the running terminal.
struct TerminfoKey {
  const char* capability;
  Key key;
};
extern const std::array<TerminfoKey, 22> kTerminfoKeys;

class KeyDecoder {
 public:
  KeyDecoder();

  // Text bytes from 128 to 255 belong to a single-byte character set (a non-UTF-8 locale):
  // `high` gives the code point of each, 0 where the byte is no character.
  void UseSingleByteCharset(const std::array<char32_t, 128>& high);
  // A sequence of the running terminal (from its terminfo entry). It wins over a built-in
  // form. Only sequences that start with ESC [ or ESC O can be added.
  void AddSequence(std::string_view bytes, Key key);

  // Decodes the first key in `bytes`. `final` says that no further bytes are coming soon
  // (the escape delay has passed): a lone ESC is then the Esc key and an unfinished
  // sequence is swallowed. Without `final` those cases answer "needs more" (length 0).
  DecodedKey Decode(std::string_view bytes, bool final) const;

 private:
  DecodedKey DecodeEscape(std::string_view bytes, bool final) const;
  DecodedKey DecodeUtf8(std::string_view bytes, bool final) const;

  std::map<std::string, Key, std::less<>> sequences_;
  bool utf8_ = true;
  std::array<char32_t, 128> high_{};
};

// Length of the ESC [ or ESC O sequence at the start of `bytes` by its syntax (parameters,
// intermediates, final byte), or 0 when the bytes end before the sequence does. A sequence
// broken off by a byte that cannot belong to it ends before that byte.
std::size_t EscapeSequenceLength(std::string_view bytes);

}  // namespace dk
