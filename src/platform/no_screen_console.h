// A console that shows nowhere and has no keyboard, for the operations the command line
// runs without the screen: what they draw is dropped, no key is ever pending, and a wait
// for a key ends as on a terminal that has gone.
#pragma once

#include "platform/console.h"

namespace dk {

class NoScreenConsole : public Console {
 public:
  Key PollKey() override { return Key(); }
  Key WaitKey() override { throw TerminalGone(0); }
};

}  // namespace dk
