// The console on a real terminal, through ncursesw.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace dk {

class TerminalConsole : public Console {
 public:
  TerminalConsole() = default;
  ~TerminalConsole() override;

  // Takes over the terminal. False when there is none.
  bool Start();
  // Gives the terminal back as it was.
  void Stop();

  Key PollKey() override;
  Key WaitKey() override;
  void ReleaseTerminal() override;
  void ReclaimTerminal() override;

 private:
  void Render();
  Key ReadTerminal(int timeoutMs);

  bool started_ = false;
  std::uint64_t renderedVersion_ = ~std::uint64_t{0};
};

}  // namespace dk
