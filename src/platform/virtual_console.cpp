/*
 * Plays a queue of scripted entries as keyboard input, running the actions that are due before it
 * looks for a key.
 */
#include "platform/virtual_console.h"

namespace dk {

void VirtualConsole::Type(std::string_view text) {
  for (char c : text) Press(c);
}

Key VirtualConsole::Deliver() {
  // The entry stays at the front, so each later read throws again.
  if (script_.front().hangUp) throw TerminalGone(0);
  Key key = script_.front().key;
  script_.pop_front();
  return key;
}

void VirtualConsole::RunWhatHappensMeanwhile() {
  while (!script_.empty() && script_.front().meanwhile) {
    // Copied first, as pop_front destroys the entry that holds it.
    const std::function<void()> action = script_.front().meanwhile;
    script_.pop_front();
    action();
  }
}

Key VirtualConsole::PollKey() {
  ++polls_;
  RunWhatHappensMeanwhile();
  if (script_.empty()) return Key();
  if (script_.front().emptyPollsFirst > 0) {
    --script_.front().emptyPollsFirst;
    return Key();
  }
  return Deliver();
}

Key VirtualConsole::WaitKey() {
  ++waits_;
  RunWhatHappensMeanwhile();
  if (script_.empty()) throw ScriptUsedUp();
  return Deliver();
}

}  // namespace dk
