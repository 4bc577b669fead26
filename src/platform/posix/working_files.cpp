#include "platform/working_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/exit_cleanup.h"
#include "platform/posix/dos_path.h"
#include "platform/posix/trusted_path.h"

namespace dk {

namespace {

// A browser holds a few working files (a copy and its note, the work lists) and a lock at a
// time, and a replace its temporary file while it writes; a full table gives up its oldest
// entry.
constexpr int kSlots = 32;

struct Slot {
  char path[PATH_MAX];
  // The directory the file lies in, found when it was registered and held open, and the
  // file's name there: a directory swapped for a link meanwhile cannot send the deletion
  // elsewhere. -1 where the directory could not be found; then the path is deleted.
  int directory;
  char name[NAME_MAX + 1];
  volatile sig_atomic_t used;
  long registered;  // when, counted in registrations
};

Slot slots[kSlots];
long registrations = 0;
bool cleanupAdded = false;

void Forget(Slot& slot) {
  slot.used = 0;
  if (slot.directory >= 0) ::close(slot.directory);
  slot.directory = -1;
}

// The directory of `path` and the name in it, as the slot keeps them.
void FindDirectory(const std::string& path, Slot& slot) {
  slot.directory = -1;
  trusted_path::Found found;
  if (!trusted_path::Find(AT_FDCWD, path, trusted_path::LastLink::kStop, found) ||
      found.name.size() > NAME_MAX)
    return;
  std::memcpy(slot.name, found.name.c_str(), found.name.size() + 1);
  slot.directory = found.directory.release();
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

void AddCleanupOnce() {
  if (cleanupAdded) return;
  AddExitCleanup([] {
    cleanupAdded = false;
    DeleteWorkingFiles();
  });
  cleanupAdded = true;
}

// The key of a file in a directory held open: the directory's identity and the name, which
// no absolute path can equal.
std::string KeyAt(int directory, std::string_view name) {
  struct stat st;
  if (::fstat(directory, &st) != 0) return "";
  return "@" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + "/" +
         std::string(name);
}

}  // namespace

void RegisterWorkingFileAt(int directory, std::string_view name) {
  const std::string key = KeyAt(directory, name);
  if (key.empty() || key.size() >= PATH_MAX || name.size() > NAME_MAX || Find(key)) return;
  const int held = ::fcntl(directory, F_DUPFD_CLOEXEC, 0);
  if (held < 0) return;
  AddCleanupOnce();
  Slot& slot = FreeSlot();
  if (slot.used) Forget(slot);
  std::memcpy(slot.path, key.c_str(), key.size() + 1);
  std::memcpy(slot.name, name.data(), name.size());
  slot.name[name.size()] = '\0';
  slot.directory = held;
  slot.registered = ++registrations;
  slot.used = 1;
}

void UnregisterWorkingFileAt(int directory, std::string_view name) {
  if (Slot* slot = Find(KeyAt(directory, name))) Forget(*slot);
}

void RegisterWorkingFile(std::string_view dosName) {
  const std::string path = AbsoluteHostPath(dosName);
  if (path.size() >= PATH_MAX || Find(path)) return;
  AddCleanupOnce();
  Slot& slot = FreeSlot();
  // A signal in between sees the slot either unused or holding the whole path.
  if (slot.used) Forget(slot);
  std::memcpy(slot.path, path.c_str(), path.size() + 1);
  FindDirectory(path, slot);
  slot.registered = ++registrations;
  slot.used = 1;
}

void UnregisterWorkingFile(std::string_view dosName) {
  if (Slot* slot = Find(AbsoluteHostPath(dosName))) Forget(*slot);
}

bool IsWorkingFile(std::string_view dosName) {
  return Find(AbsoluteHostPath(dosName)) != nullptr;
}

void DeleteWorkingFiles() {
  for (Slot& slot : slots) {
    if (!slot.used) continue;
    if (slot.directory >= 0) {
      ::unlinkat(slot.directory, slot.name, 0);
    } else {
      ::unlink(slot.path);
    }
    Forget(slot);
  }
}

}  // namespace dk
