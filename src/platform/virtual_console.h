// A console for tests: the screen buffer and a scripted keyboard. It differs from the
// terminal console only in where the keys come from and where the cells go; every read and
// wait takes a key exactly as the terminal console does.
//
// The script models a person, who is slower than the program: after each key it delivers,
// the next read without waiting finds nothing once, unless the next key was queued as
// already pending (type-ahead). Waiting with the script used up throws ScriptUsedUp, so a
// test fails instead of hanging.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "platform/console.h"

namespace dk {

struct ScriptUsedUp : std::runtime_error {
  ScriptUsedUp() : std::runtime_error("the key script is used up") {}
};

class VirtualConsole : public Console {
 public:
  // Queues keys the person presses later.
  void Press(Key key) { script_.push_back({key, 1, false, {}}); }
  void Press(char c) { Press(Key::Char(c)); }
  void PressScan(std::uint8_t scan) { Press(Key::Extended(scan)); }
  // Queues each character of the text as a key.
  void Type(std::string_view text);
  // Queues a key that is already waiting when it is its turn (type-ahead).
  void PressPending(Key key) { script_.push_back({key, 0, false, {}}); }
  void PressPending(char c) { PressPending(Key::Char(c)); }
  // Queues a key that reads without waiting find only after `polls` empty reads: an Esc that
  // arrives in the middle of a long loop.
  void PressAfterPolls(Key key, int polls) { script_.push_back({key, polls, false, {}}); }
  // The terminal goes away at this point of the script: every read from here on throws
  // TerminalGone, as on a dropped line.
  void HangUp() { script_.push_back({Key(), 0, true, {}}); }
  // Queues something the world does at this point of the script, before the next key is
  // read: the mailbox writes its files while a question waits for the sysop.
  void Meanwhile(std::function<void()> action) { script_.push_back({Key(), 0, false, action}); }

  Key PollKey() override;
  Key WaitKey() override;

  std::size_t KeysLeft() const { return script_.size(); }
  int waits() const { return waits_; }
  int polls() const { return polls_; }
  int releases() const { return releases_; }

  void ReleaseTerminal() override { ++releases_; }

 private:
  struct Scripted {
    Key key;
    int emptyPollsFirst;
    bool hangUp = false;
    std::function<void()> meanwhile;
  };
  Key Deliver();
  void RunWhatHappensMeanwhile();

  std::deque<Scripted> script_;
  int waits_ = 0;
  int polls_ = 0;
  int releases_ = 0;
};

}  // namespace dk
