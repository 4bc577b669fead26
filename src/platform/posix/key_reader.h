// Reads keys from a terminal's input. It blocks while it waits, so waiting costs no CPU.
#pragma once

#include <string>

#include "platform/posix/key_decoder.h"

namespace dk {

class KeyReader {
 public:
  KeyReader(int fd, KeyDecoder decoder, int escDelayMs);

  // A key if one has arrived, otherwise no key. Waits only when a key has begun to arrive
  // (an ESC, say) and its rest may still be on the way, at most the escape delay.
  Key Poll();
  // Waits until a key arrives, or until `wakeFd` becomes readable (no key then).
  Key Wait(int wakeFd);
  // Bytes of further keys have been read already.
  bool HasBufferedInput() const { return !pending_.empty(); }

  // Both throw TerminalGone when the input has ended or the line has hung up, then and on
  // every later call.

 private:
  Key NextFromPending();
  // Reads what is there, waiting up to timeoutMs (-1: without end) for the first byte.
  // False when nothing came.
  bool ReadInput(int timeoutMs, int wakeFd = -1);
  [[noreturn]] void InputEnded();

  int fd_;
  KeyDecoder decoder_;
  int escDelayMs_;
  std::string pending_;
  bool ended_ = false;
};

// The escape delay in milliseconds: the ESCDELAY environment variable where the user set
// one, otherwise 25.
int EscapeDelayFromEnvironment();

}  // namespace dk
