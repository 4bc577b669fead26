#include "platform/working_files.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/dos_path.h"
#include "platform/exit_cleanup.h"

namespace dk {

namespace {

// A browser holds a few working files (a copy and its note, the work lists) and a lock at a
// time; a full table gives up its oldest entry.
constexpr int kSlots = 16;

struct Slot {
  char path[PATH_MAX];
  volatile sig_atomic_t used;
  long registered;  // when, counted in registrations
};

Slot slots[kSlots];
long registrations = 0;
bool cleanupAdded = false;

// Absolute, so that a change of the current directory cannot send the unlink elsewhere.
std::string AbsoluteHostPath(std::string_view dosName) {
  std::string host = ToHostPath(dosName);
  if (!host.empty() && host[0] == '/') return host;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return host;
  return std::string(cwd) + "/" + host;
}

Slot* Find(const std::string& path) {
  for (Slot& slot : slots) {
    if (slot.used && path == slot.path) return &slot;
  }
  return nullptr;
}

Slot& FreeSlot() {
  Slot* oldest = &slots[0];
  for (Slot& slot : slots) {
    if (!slot.used) return slot;
    if (slot.registered < oldest->registered) oldest = &slot;
  }
  return *oldest;
}

}  // namespace

void RegisterWorkingFile(std::string_view dosName) {
  const std::string path = AbsoluteHostPath(dosName);
  if (path.size() >= PATH_MAX || Find(path)) return;
  if (!cleanupAdded) {
    AddExitCleanup([] {
      cleanupAdded = false;
      DeleteWorkingFiles();
    });
    cleanupAdded = true;
  }
  Slot& slot = FreeSlot();
  // A signal in between sees the slot either unused or holding the whole path.
  slot.used = 0;
  std::memcpy(slot.path, path.c_str(), path.size() + 1);
  slot.registered = ++registrations;
  slot.used = 1;
}

void UnregisterWorkingFile(std::string_view dosName) {
  if (Slot* slot = Find(AbsoluteHostPath(dosName))) slot->used = 0;
}

bool IsWorkingFile(std::string_view dosName) {
  return Find(AbsoluteHostPath(dosName)) != nullptr;
}

void DeleteWorkingFiles() {
  for (Slot& slot : slots) {
    if (!slot.used) continue;
    ::unlink(slot.path);
    slot.used = 0;
  }
}

}  // namespace dk
