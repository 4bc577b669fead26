// The cost of the terminal console where the program pays it in a loop: the key check a
// search or sort makes for every record, with nothing drawn and with one cell drawn each
// time, and the decoding of a key sequence. The console runs on a pseudo terminal whose
// other side reads and throws away what it shows.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/posix/key_decoder.h"
#include "platform/posix/terminal_console.h"

namespace {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    winsize size{25, 80, 0, 0};
    ::openpty(&master_, &slave_, nullptr, nullptr, &size);
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
  }
  ~PseudoTerminal() {
    ::close(master_);
    ::close(slave_);
  }
  int slave() const { return slave_; }
  void Drain() {
    char buffer[4096];
    while (::read(master_, buffer, sizeof buffer) > 0) {
    }
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

void BM_PollKeyNothingDrawn(benchmark::State& state) {
  PseudoTerminal pty;
  dk::TerminalConsole console(pty.slave(), pty.slave());
  if (!console.Start()) {
    state.SkipWithError("no terminal");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(console.PollKey());
  console.Stop();
}
BENCHMARK(BM_PollKeyNothingDrawn);

void BM_PollKeyAfterDrawingACounter(benchmark::State& state) {
  PseudoTerminal pty;
  dk::TerminalConsole console(pty.slave(), pty.slave());
  if (!console.Start()) {
    state.SkipWithError("no terminal");
    return;
  }
  long n = 0;
  for (auto _ : state) {
    console.WriteAt(21, 1, dk::kGrey, dk::kBlue, std::to_string(++n));
    benchmark::DoNotOptimize(console.PollKey());
    if ((n & 1023) == 0) pty.Drain();
  }
  console.Stop();
}
BENCHMARK(BM_PollKeyAfterDrawingACounter);

void BM_DecodeFunctionKey(benchmark::State& state) {
  dk::KeyDecoder decoder;
  for (auto _ : state) benchmark::DoNotOptimize(decoder.Decode("\x1b[15~", false));
}
BENCHMARK(BM_DecodeFunctionKey);

}  // namespace

BENCHMARK_MAIN();
