#include "platform/virtual_console.h"

namespace dk {

void VirtualConsole::Type(std::string_view text) {
  for (char c : text) Press(c);
}

Key VirtualConsole::Deliver() {
  if (script_.front().hangUp) throw TerminalGone(0);
  Key key = script_.front().key;
  script_.pop_front();
  return key;
}

Key VirtualConsole::PollKey() {
  ++polls_;
  if (script_.empty()) return Key();
  if (script_.front().emptyPollsFirst > 0) {
    --script_.front().emptyPollsFirst;
    return Key();
  }
  return Deliver();
}

Key VirtualConsole::WaitKey() {
  ++waits_;
  if (script_.empty()) throw ScriptUsedUp();
  return Deliver();
}

}  // namespace dk
