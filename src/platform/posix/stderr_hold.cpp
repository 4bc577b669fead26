/*
 * Points descriptor 2 at a file in memory and copies its content to the real stream at the end.
 * realStderr at 0 or above marks that a hold exists, also during a pause; a release resets both
 * descriptors, so a second one does nothing.
 */
#include "platform/posix/stderr_hold.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace dk {

namespace {
int realStderr = -1;
int holdFile = -1;
}  // namespace

void HoldStderr() {
  std::fflush(stderr);
  if (realStderr < 0) {
    holdFile = ::memfd_create("depotkeeper-stderr", MFD_CLOEXEC);
    if (holdFile < 0) return;
    // Asking for 3 or higher keeps the copy off descriptors 0 to 2, even if one of them is closed.
    realStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (realStderr < 0) {
      ::close(holdFile);
      holdFile = -1;
      return;
    }
  }
  ::dup2(holdFile, STDERR_FILENO);
}

void PauseStderrHold() {
  std::fflush(stderr);
  if (realStderr >= 0) ::dup2(realStderr, STDERR_FILENO);
}

void ReleaseStderr() {
  // Only async-signal-safe calls from here on: a fatal signal's handler comes here.
  if (realStderr < 0) return;
  ::dup2(realStderr, STDERR_FILENO);
  ::lseek(holdFile, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(holdFile, buffer, sizeof buffer)) > 0) {
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(STDERR_FILENO, buffer + done, static_cast<size_t>(n - done));
      if (w <= 0) break;
      done += w;
    }
  }
  ::close(holdFile);
  ::close(realStderr);
  holdFile = realStderr = -1;
}

}  // namespace dk
