// Taking back a save of a board's list that the undo store keeps: each line the save
// changed goes back to the line its version holds, found by its mail file name, where the
// list still holds what the save wrote; a line the mailbox has changed since is a conflict
// and keeps the mailbox's bytes unless the sysop says otherwise; lines the mailbox appended
// or changed elsewhere stay, and a line whose mail the mailbox has removed since stays
// out. The headers the save rewrote go back where the mail file still holds what the save
// wrote. Written through the same replace with a last look as the save, and kept itself as
// an operation, which can be taken back in turn.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/record_layout.h"
#include "db/record_merge.h"
#include "platform/undo_store.h"

namespace dk {

struct ListUndoResult {
  bool done = false;         // the list holds the old lines now (or held them already)
  std::size_t restored = 0;  // lines put back
  // Mail file names of the lines the mailbox has changed since, left as it has them.
  std::vector<std::string> conflicts;
  // Of the lines whose mail the mailbox has removed since.
  std::vector<std::string> removed;
  std::size_t headsRestored = 0;
  // Mail files whose head was left: changed since, gone, or not writable.
  std::vector<std::string> headsLeft;
  // Why it was not taken back, or what the version of the undo says.
  std::string notice;
};

// Decides the lines the mailbox has changed since the save (named by their mail files):
// kSysop puts them back as well, kMailbox leaves them; none takes nothing back.
using ListUndoQuestion =
    std::function<std::optional<ConflictChoice>(const std::vector<std::string>& names)>;

// Takes back `entry` on the list of the board `boardDirectory`, keeping the undo in the
// store of `storeDirectory`. The caller holds the list's lock. Without a question the
// mailbox's lines stay.
ListUndoResult UndoListOperation(const std::string& boardDirectory,
                                 const std::string& storeDirectory, const UndoEntry& entry,
                                 const ListUndoQuestion& ask = {});

// Names for the sysop, the first few of them: "1000002, 1000005, ...".
std::string NamedMails(const std::vector<std::string>& names);

}  // namespace dk
