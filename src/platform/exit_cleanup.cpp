/*
 * Keeps one process-wide list of actions, which callers add and withdraw by id, and drains it from
 * the back.
 */
#include "platform/exit_cleanup.h"

#include <utility>
#include <vector>

namespace dk {

namespace {

struct Entry {
  ExitCleanupId id;
  std::function<void()> action;
};

std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

ExitCleanupId AddExitCleanup(std::function<void()> action) {
  static ExitCleanupId lastId = 0;
  Entries().push_back({++lastId, std::move(action)});
  return lastId;
}

void RemoveExitCleanup(ExitCleanupId id) {
  auto& entries = Entries();
  std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
}

void RunExitCleanups() {
  auto& entries = Entries();
  while (!entries.empty()) {
    // Taken off the list before it runs, so an action may itself add or remove entries.
    Entry last = std::move(entries.back());
    entries.pop_back();
    try {
      last.action();
    } catch (...) {
    }
  }
}

}  // namespace dk
