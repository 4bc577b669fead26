#include "platform/fault_injection.h"

#include <signal.h>

#include <utility>

namespace dk {

namespace {

constexpr std::int64_t kNever = -1;

std::int64_t changes = 0;
std::int64_t killAt = kNever;
std::int64_t failFrom = kNever;
std::function<void(std::int64_t)> beforeChange;
bool inAction = false;

}  // namespace

bool AllowFileChange(bool writesData) {
  if (inAction) return true;
  ++changes;
  if (changes == killAt) ::raise(SIGKILL);
  if (beforeChange) {
    inAction = true;
    beforeChange(changes);
    inAction = false;
  }
  return !(writesData && failFrom != kNever && changes >= failFrom);
}

void ResetFileChanges() {
  changes = 0;
  killAt = kNever;
  failFrom = kNever;
  beforeChange = nullptr;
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

}  // namespace dk
