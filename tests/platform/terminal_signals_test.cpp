/*
 * Raises real signals in the test process and checks what stays behind: the noted stop signal, the
 * resize flag that reads true once, and a byte on the wake descriptor. Handlers belong to the
 * whole process, so these tests drain and uninstall at their end. Signals that must end the
 * program are raised in death-test children instead.
 */
#include "platform/posix/terminal_signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

namespace dk {
namespace {

// The restore bytes go to stderr here, where the death tests can see them.
void InstallRestoringToStderr() {
  // The children crash on purpose; a core limit of zero keeps them from leaving core files.
  rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  terminal_signals::Install();
  termios modes{};
  terminal_signals::SetEmergencyRestore(STDERR_FILENO, modes, "terminal restored");
}

TEST(TerminalSignalsTest, StopSignalIsNotedAndWakesTheReader) {
  terminal_signals::Install();
  // raise() returns only after the handler has run, so the result can be checked at once.
  std::raise(SIGHUP);
  EXPECT_EQ(terminal_signals::StopSignal(), SIGHUP);
  char byte;
  EXPECT_EQ(::read(terminal_signals::WakeFd(), &byte, 1), 1);
  terminal_signals::Drain();
  terminal_signals::Uninstall();
}

TEST(TerminalSignalsTest, ResizeIsReportedOnce) {
  terminal_signals::Install();
  std::raise(SIGWINCH);
  EXPECT_TRUE(terminal_signals::TakeResize());
  EXPECT_FALSE(terminal_signals::TakeResize());
  EXPECT_EQ(terminal_signals::StopSignal(), 0);
  terminal_signals::Drain();
  terminal_signals::Uninstall();
}

TEST(TerminalSignalsTest, CtrlCBelongsToAProgramThatHasTheTerminal) {
  terminal_signals::Install();
  terminal_signals::SetReleased(true);
  std::raise(SIGINT);
  std::raise(SIGQUIT);
  EXPECT_EQ(terminal_signals::StopSignal(), 0);
  // Unlike the two keyboard signals above, SIGTERM is noted even while the terminal is released.
  std::raise(SIGTERM);
  EXPECT_EQ(terminal_signals::StopSignal(), SIGTERM);
  terminal_signals::Drain();
  terminal_signals::Uninstall();
}

TEST(TerminalSignalsDeathTest, BusyProgramIsEndedASecondAfterAStopSignal) {
  EXPECT_EXIT(
      {
        InstallRestoringToStderr();
        std::raise(SIGTERM);
        for (;;) ::pause();  // never comes to read a key
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "terminal restored");
}

TEST(TerminalSignalsDeathTest, FatalSignalRestoresTheTerminalFirst) {
  // The parent must see death by the signal itself, not an exit status: restoring must not swallow
  // the crash.
  EXPECT_EXIT(
      {
        InstallRestoringToStderr();
        std::raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "terminal restored");
  EXPECT_EXIT(
      {
        InstallRestoringToStderr();
        std::abort();
      },
      ::testing::KilledBySignal(SIGABRT), "terminal restored");
}

}  // namespace
}  // namespace dk
