// One DepotKeeper at a time on a mailbox file. The tool that works on a file (the screen
// while it edits a database, a board or a trigger file; the commands that write) keeps a
// lock file beside it: ".<NAME>.dklock", NAME the file's last name component in capitals,
// a name no DOS board or mail can have. It is made exclusively, with mode 0600 and never
// through a link, holds the process number of the tool that made it, and goes when that
// tool is done with the file; as a registered working file it goes on a signal too. A lock
// whose process no longer runs is stale and is taken over. The mailbox never looks at it,
// so it never waits for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dk {

// The DOS name of the lock of the mailbox file `dosName`, in the file's directory.
std::string LockFileName(std::string_view dosName);
// Whether a bare file name is such a lock.
bool IsLockFileName(std::string_view name);

struct LockHolder {
  std::int64_t pid = 0;
  bool running = false;  // the process still runs: the lock is held
};
// The process a lock file names. None when the name is no regular file (a link, a
// directory, a FIFO) or holds no process number.
std::optional<LockHolder> LockHolderOf(std::string_view lockDosName);

// Why a lock was refused, for the sysop, after the name of the mailbox file.
std::string HeldLockText(std::int64_t pid);
std::string ForeignLockText(std::string_view lockDosName);

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock of the mailbox file `dosName` (a lock held already is given up first).
  // False, with the reason in `err`, when a DepotKeeper that still runs holds it, or when
  // something that is no lock of the tool's stands at its name. A lock that cannot be made
  // at all (a directory without write permission, a full disk) stops nothing: the tool
  // works on without one, as no other DepotKeeper can make one there either.
  [[nodiscard]] bool Take(std::string_view dosName, std::string* err);
  // Deletes the lock when it is still this one's.
  void Release();
  bool held() const { return handle_ != kNone; }

 private:
  static constexpr std::intptr_t kNone = -1;
  std::string name_;              // the lock's absolute host path, while held
  std::intptr_t handle_ = kNone;  // the open lock: a descriptor, on Windows a handle
};

}  // namespace dk
