/*
 * Keeps one list, guarded by the lock, of absolute wide paths to delete at exit. Registering,
 * unregistering and asking each resolve the DOS name first, so a relative name finds its entry
 * only while the current directory is the one it was registered from.
 */
#include "platform/working_files.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/exit_cleanup.h"
#include "platform/win32/windows_support.h"

namespace dk {

namespace {

// The console's control handler runs on a thread of its own and may delete the files while
// the program still works with the list.
std::mutex lock;
std::vector<std::wstring> files;
bool cleanupAdded = false;

// Ordinal and without regard to case, so "A.TMP" matches "a.tmp"; a failed comparison returns 0
// and counts as different.
bool SamePath(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

void RegisterWorkingFile(std::string_view dosName) {
  const std::wstring path = win32::AbsoluteHostPath(dosName);
  std::lock_guard<std::mutex> guard(lock);
  if (!cleanupAdded) {
    AddExitCleanup([] {
      // The cleanup is spent once it runs: a file registered afterwards must add a new one.
      cleanupAdded = false;
      DeleteWorkingFiles();
    });
    cleanupAdded = true;
  }
  for (const std::wstring& file : files)
    if (SamePath(file, path)) return;
  files.push_back(path);
}

void UnregisterWorkingFile(std::string_view dosName) {
  const std::wstring path = win32::AbsoluteHostPath(dosName);
  std::lock_guard<std::mutex> guard(lock);
  std::erase_if(files, [&](const std::wstring& file) { return SamePath(file, path); });
}

bool IsWorkingFile(std::string_view dosName) {
  const std::wstring path = win32::AbsoluteHostPath(dosName);
  std::lock_guard<std::mutex> guard(lock);
  return std::any_of(files.begin(), files.end(),
                     [&](const std::wstring& file) { return SamePath(file, path); });
}

void DeleteWorkingFiles() {
  std::lock_guard<std::mutex> guard(lock);
  // The result is ignored: a file that cannot be deleted is forgotten too.
  for (const std::wstring& file : files) ::DeleteFileW(file.c_str());
  files.clear();
}

}  // namespace dk
