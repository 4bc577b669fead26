// The purge of a board straight from its LIST.QDV, for the command line: what F8 does in
// the board when it is shown, with the rows as the board scan puts them in the work list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/record_layout.h"
#include "mailops/purge_plan.h"

namespace dk {

struct ListPurge {
  bool hasList = false;  // the board has a LIST.QDV that could be read
  bool written = false;  // the new list is in place and the files are deleted
  std::int64_t removed = 0;
  std::uint64_t bytesFreed = 0;          // the length of the deleted mails' files
  std::vector<std::string> stillListed;  // erased rows' files that another row names
  // Why a file was refused last (the list's owner, its links...), as the platform gives it
  // (dos_file.h); empty when none was.
  std::string fileNotice;
};

// `kind` is the tree of the board (user mail or info mail). A board without a readable
// list is left as it is. With `dryRun` nothing is written or deleted: the result tells
// what the purge would remove, and `written` stays false. With `keeping` the purge keeps the
// list and the mail files in the undo store (see ApplyPurge), and says there how it went;
// without it the files are deleted for real.
ListPurge PurgeList(const std::string& boardDirectory, DatabaseKind kind, bool dryRun = false,
                    PurgeKeeping* keeping = nullptr);

}  // namespace dk
