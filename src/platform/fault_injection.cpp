#include "platform/fault_injection.h"

#include <signal.h>

namespace dk {

namespace {

constexpr std::int64_t kNever = -1;

std::int64_t changes = 0;
std::int64_t killAt = kNever;
std::int64_t failFrom = kNever;

}  // namespace

bool AllowFileChange(bool writesData) {
  ++changes;
  if (changes == killAt) ::raise(SIGKILL);
  return !(writesData && failFrom != kNever && changes >= failFrom);
}

void ResetFileChanges() {
  changes = 0;
  killAt = kNever;
  failFrom = kNever;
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

}  // namespace dk
