/*
 * Collects terminal bytes in one pending buffer and lets the decoder take keys off its front. Poll
 * and Wait look there before they read for a new key. The end of input is remembered, so later
 * calls throw again.
 */
#include "platform/posix/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/console.h"

namespace dk {

KeyReader::KeyReader(int fd, KeyDecoder decoder, int escDelayMs)
    : fd_(fd), decoder_(std::move(decoder)), escDelayMs_(escDelayMs) {}

Key KeyReader::Poll() {
  if (ended_) InputEnded();
  if (pending_.empty()) ReadInput(0);
  return NextFromPending();
}

Key KeyReader::Wait(int wakeFd) {
  for (;;) {
    if (ended_) InputEnded();
    Key key = NextFromPending();
    if (!key.empty()) return key;
    if (!ReadInput(-1, wakeFd)) return Key();
  }
}

Key KeyReader::NextFromPending() {
  while (!pending_.empty()) {
    DecodedKey d = decoder_.Decode(pending_, false);
    // Length 0 means an unfinished key. If nothing more comes within the delay, the bytes are
    // decoded as final and a lone ESC becomes Esc; if more came, the length stays 0 and the loop
    // decodes the longer text.
    if (d.length == 0 && !ReadInput(escDelayMs_)) d = decoder_.Decode(pending_, true);
    if (d.length == 0) continue;
    pending_.erase(0, d.length);
    if (!d.key.empty()) return d.key;
  }
  return Key();
}

bool KeyReader::ReadInput(int timeoutMs, int wakeFd) {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  int ready = ::poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs);
  if (ready < 0) {
    if (errno == EINTR) return false;
    InputEnded();
  }
  // Only wakeFd being ready also ends here, which makes Wait return no key. A hangup sets revents
  // too and goes on to the read.
  if (ready == 0 || fds[0].revents == 0) return false;
  char buffer[256];
  ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n <= 0) InputEnded();
  pending_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

void KeyReader::InputEnded() {
  ended_ = true;
  pending_.clear();
  throw TerminalGone(0);
}

int EscapeDelayFromEnvironment() {
  constexpr int kDefault = 25;
  const char* value = std::getenv("ESCDELAY");
  if (value == nullptr || *value == '\0') return kDefault;
  char* end = nullptr;
  long ms = std::strtol(value, &end, 10);
  // Trailing text such as "50ms" gives the default.
  if (*end != '\0' || ms < 0) return kDefault;
  return ms > 60000 ? 60000 : static_cast<int>(ms);
}

}  // namespace dk
