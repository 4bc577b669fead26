/*
 * Numbers file changes with one shared counter, so that a test can aim a fault at a chosen change.
 * AllowFileChange counts first, then kills the process or runs the test's action, and last decides
 * whether a write fails.
 */
#include "platform/fault_injection.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

#include <utility>

namespace dk {

namespace {

constexpr std::int64_t kNever = -1;

std::int64_t changes = 0;
std::int64_t killAt = kNever;
std::int64_t failFrom = kNever;
std::function<void(std::int64_t)> beforeChange;
bool inAction = false;
bool linksRefused = false;

// Ends the process on the spot, as a power cut would: no cleanup, no flush.
[[noreturn]] void KillSelf() {
#ifdef _WIN32
  ::TerminateProcess(::GetCurrentProcess(), 137);
#else
  ::raise(SIGKILL);
#endif
  for (;;) {
  }
}

}  // namespace

bool AllowFileChange(bool writesData) {
  // Changes made by the action itself pass uncounted and without faults, which also keeps it from
  // recursing.
  if (inAction) return true;
  ++changes;
  if (changes == killAt) KillSelf();
  if (beforeChange) {
    inAction = true;
    beforeChange(changes);
    inAction = false;
  }
  // With failFrom at 3, write 2 passes and write 3 fails; a rename as change 4 still passes.
  return !(writesData && failFrom != kNever && changes >= failFrom);
}

void ResetFileChanges() {
  changes = 0;
  killAt = kNever;
  failFrom = kNever;
  beforeChange = nullptr;
  linksRefused = false;
}

std::int64_t FileChangesCounted() {
  return changes;
}

void KillAtFileChange(std::int64_t n) {
  killAt = n;
}

void FailWritesFromFileChange(std::int64_t n) {
  failFrom = n;
}

void RunBeforeFileChanges(std::function<void(std::int64_t)> action) {
  beforeChange = std::move(action);
}

void RefuseHardLinks() {
  linksRefused = true;
}

bool HardLinksRefused() {
  return linksRefused;
}

}  // namespace dk
