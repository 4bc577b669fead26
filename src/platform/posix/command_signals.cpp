#include "platform/command_signals.h"

#include <csignal>
#include <cstring>

#include "platform/working_files.h"

namespace dk::command_signals {

namespace {

// SIGPIPE too: a reader that went away (`depotkeeper purge --all | head -1`) must not
// leave the board's lock behind.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
                                  SIGSEGV, SIGABRT, SIGBUS, SIGFPE,  SIGILL};

// The signal's own action was put back on entry (SA_RESETHAND); raised again, it ends the
// program as the signal would once the handler returns, with the status a shell reports
// for it.
void OnEnd(int sig) {
  DeleteWorkingFiles();
  ::raise(sig);
}

}  // namespace

void Install() {
  for (int sig : kEndingSignals) {
    // A signal the caller ignores stays ignored: `nohup depotkeeper purge --all &` must
    // outlive the hang-up.
    struct sigaction current;
    if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
  }
}

}  // namespace dk::command_signals
