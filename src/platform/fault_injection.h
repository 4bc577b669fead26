// A counter of the changes the tool makes to the file system, for the tests that stop the
// tool or fill the disk in the middle of replacing the mailbox's files. Every write, sync,
// rename, deletion, and every file created or emptied in src/platform/ passes through
// AllowFileChange first. Outside those tests it only counts.
#pragma once

#include <cstdint>
#include <functional>

namespace dk {

// Counts one change. `writesData` marks writes and syncs, the changes a full disk refuses.
// False when such a change is to fail (the caller then fails it with ENOSPC); the process
// ends at once with SIGKILL when a test asked for that at this change.
bool AllowFileChange(bool writesData);

// For the tests only. Changes are numbered from 1 after ResetFileChanges, which also
// disarms both faults.
void ResetFileChanges();
std::int64_t FileChangesCounted();
// The process kills itself with SIGKILL instead of making change number `n`.
void KillAtFileChange(std::int64_t n);
// Change number `n` and every later write and sync fail, as on a disk that has just
// filled up; renames and deletions still succeed.
void FailWritesFromFileChange(std::int64_t n);
// Runs `action` before every change from now on, with the change's number: a test plays
// the mailbox there, writing its files between two steps of the tool. The action's own
// file work does not come back into it.
void RunBeforeFileChanges(std::function<void(std::int64_t)> action);
// Every hard link, and every move of a file into or out of the undo store, fails from now
// on as between two file systems (EXDEV), until ResetFileChanges.
void RefuseHardLinks();
bool HardLinksRefused();

}  // namespace dk
