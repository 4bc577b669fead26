// Taking back a purge that the undo store keeps: each mail file goes back into the board
// where its name is free, each line back before the first surviving line that followed it
// (lines the mailbox appended since stay at the end), the list written through the same
// replace as a purge, with a last look for the mailbox's writes. Taking back is itself kept
// as an operation; taking that back purges the lines again, their files moving back into
// the store.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_records.h"
#include "db/mail_list_merge.h"
#include "db/record_layout.h"
#include "mailops/purge_manifest.h"
#include "platform/undo_store.h"

namespace dk {

// Whether the entry keeps a purge or the taking back of one.
bool IsPurgeEntry(const UndoEntry& entry);

struct PurgeUndoResult {
  bool done = false;           // the list is written (or nothing was left to do)
  std::size_t linesBack = 0;   // lines put back (a purge taken back), or taken out again
  std::size_t filesMoved = 0;  // mail files moved back into the board, or into the store
  // Mail files whose name the board has given again since: they stay in the store, and so
  // do their lines.
  std::vector<std::string> taken;
  // Why it was not taken back, or what the version of the undo says.
  std::string notice;
};

// The list `current` with `lines` put back: each before the first line its `next` names,
// else after the line its `previous` names, else at the start when it had neither (the purge
// emptied the list), else at the end. Lines of one place keep their order. `selves` gets
// how the new list names each line put back.
std::string PutLinesBack(std::string_view current, const std::vector<PurgedLine>& lines,
                         std::vector<MailLineRef>& selves);

// Takes back `entry` (IsPurgeEntry) of the undo store of the mailbox directory
// `storeDirectory` on the board in `boardDirectory`. The caller holds the list's lock.
PurgeUndoResult UndoPurgeOperation(const std::string& storeDirectory,
                                   const std::string& boardDirectory, const UndoEntry& entry);

}  // namespace dk
