/*
 * Turns signals into flags that the program's normal flow can poll, with a pipe to wake it.
 * Install sets the handlers; a stop or resize handler sets its flag and writes a byte to the pipe,
 * and the reader then calls Drain, StopSignal and TakeResize. A stop signal also starts an alarm,
 * whose handler ends the process if Uninstall has not cancelled it. That path and the fatal one
 * share the restore data given to SetEmergencyRestore.
 */
#include "platform/posix/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "platform/posix/stderr_hold.h"
#include "platform/working_files.h"

namespace dk::terminal_signals {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kOtherSignals[] = {SIGWINCH, SIGALRM};
constexpr unsigned kGraceSeconds = 1;

volatile sig_atomic_t stopSignal = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t released = 0;
int wakePipe[2] = {-1, -1};

int restoreFd = -1;
termios restoreModes;
bool haveRestoreModes = false;
char restoreBytes[256];
std::size_t restoreLength = 0;

struct sigaction previous[NSIG];
bool installed = false;
// Room to handle a stack overflow.
alignas(16) char alternateStack[64 * 1024];

// Keeps errno, since the handler may interrupt code that is about to check it. When the pipe is
// full the byte is lost harmlessly: the pipe is readable already.
void Wake() {
  const int saved = errno;
  char byte = 0;
  [[maybe_unused]] ssize_t n = ::write(wakePipe[1], &byte, 1);
  errno = saved;
}

void EmergencyRestore() {
  if (restoreFd >= 0) {
    [[maybe_unused]] ssize_t n = ::write(restoreFd, restoreBytes, restoreLength);
    if (haveRestoreModes) ::tcsetattr(restoreFd, TCSANOW, &restoreModes);
  }
  ReleaseStderr();
}

void OnStop(int sig) {
  if (released && (sig == SIGINT || sig == SIGQUIT)) return;
  // The first stop signal wins: a SIGTERM after a SIGINT neither changes the exit status nor
  // restarts the alarm.
  if (stopSignal == 0) {
    stopSignal = sig;
    if (!released) ::alarm(kGraceSeconds);
  }
  Wake();
}

void OnResize(int) {
  resized = 1;
  Wake();
}

// The grace time after a stop signal is over and the program has not come to a key read.
void OnGraceOver(int) {
  // _exit runs no exit handlers, so the working files are deleted here; SIGTERM (15) ends with
  // status 143.
  EmergencyRestore();
  DeleteWorkingFiles();
  ::_exit(128 + stopSignal);
}

void OnFatal(int sig) {
  EmergencyRestore();
  DeleteWorkingFiles();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void Handle(int sig, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, &previous[sig]);
}

}  // namespace

void Install() {
  if (installed) return;
  if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe[0] = -1;
  stopSignal = 0;
  resized = 0;
  released = 0;
  stack_t stack;
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  stack.ss_flags = 0;
  ::sigaltstack(&stack, nullptr);
  for (int sig : kStopSignals) Handle(sig, OnStop, SA_RESTART);
  // SA_RESETHAND gives a second fault of the same kind inside the handler the default action
  // instead of entering it again.
  for (int sig : kFatalSignals) Handle(sig, OnFatal, SA_RESETHAND | SA_ONSTACK);
  Handle(SIGWINCH, OnResize, SA_RESTART);
  Handle(SIGALRM, OnGraceOver, 0);
  installed = true;
}

void SetEmergencyRestore(int fd, const termios& shellModes, const std::string& bytes) {
  restoreLength = 0;
  restoreFd = fd;
  restoreModes = shellModes;
  haveRestoreModes = true;
  restoreLength = std::min(bytes.size(), sizeof restoreBytes);
  std::memcpy(restoreBytes, bytes.data(), restoreLength);
}

// The alarm is cancelled before the old SIGALRM action returns, as the default one would end the
// program.
void Uninstall() {
  if (!installed) return;
  ::alarm(0);
  restoreFd = -1;
  haveRestoreModes = false;
  for (int sig : kStopSignals) ::sigaction(sig, &previous[sig], nullptr);
  for (int sig : kFatalSignals) ::sigaction(sig, &previous[sig], nullptr);
  for (int sig : kOtherSignals) ::sigaction(sig, &previous[sig], nullptr);
  installed = false;
}

int WakeFd() {
  return wakePipe[0];
}

void Drain() {
  char buffer[64];
  while (wakePipe[0] >= 0 && ::read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

int StopSignal() {
  return stopSignal;
}

bool TakeResize() {
  if (!resized) return false;
  // Cleared before the caller acts, so a later resize is reported again.
  resized = 0;
  return true;
}

void SetReleased(bool isReleased) {
  released = isReleased ? 1 : 0;
}

}  // namespace dk::terminal_signals
