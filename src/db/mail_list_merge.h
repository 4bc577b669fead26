// Merging the mail rows the sysop changed into a board's LIST.QDV as the mailbox has
// written it meanwhile. A row's key is its mail file name. Pure: lists in, list out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/record_merge.h"
#include "db/record_writes.h"
#include "platform/cp437.h"

namespace dk {

// Why a save or purge leaves a board's list alone that is no file (a directory, a FIFO).
inline constexpr std::string_view kListIsNoFile = "LIST.QDV bleibt unberührt: keine Datei"_cp;

// A mail row the sysop changed in this opening of the board, as he left it (128 bytes),
// and which of the list's lines of the same file name it was (0 for the first).
struct ChangedMailRow {
  std::string row;
  int occurrence = 0;
  // The hash of the row as the sysop found it (see RecordWrites); none when not known, and
  // then a line the mailbox changed too is not told from one it left alone.
  std::optional<std::uint64_t> baseHash;
};

struct MailListMerge {
  std::string list;  // the new LIST.QDV
  // Lines (from 0) of the new list that hold a row of the sysop, ascending.
  std::vector<std::size_t> changedLines;
  // The changes (by their place in the list of changes) whose rows the mailbox has removed
  // meanwhile, and their mail file names: they are not saved.
  std::vector<std::size_t> lostChanges;
  std::vector<std::string> lostRows;
  // The changes (by their place) whose line the mailbox has changed too, not decided yet:
  // their lines are the mailbox's in `list`.
  std::vector<std::size_t> conflicts;
  std::vector<std::string> conflictRows;  // their mail file names
};

// The mail rows the sysop changed in this opening of the board (`mailRows`, the work list's
// rows from `firstMailRow` on): written, and holding other bytes than the scan put there.
struct ChangedMailRows {
  std::vector<std::size_t> indexes;  // from 0 among the mail rows, ascending
  std::vector<ChangedMailRow> rows;
};
ChangedMailRows FindChangedMailRows(const RecordWrites& writes, std::int64_t firstMailRow,
                                    std::string_view mailRows);

// Which of the lines of its mail file name a row is (0 for the first), for each row.
std::vector<int> OccurrencesByName(std::string_view mailRows);

// One line of a list named by its mail file name and which of that name's lines it is.
struct MailLineRef {
  std::string name;  // the 7 bytes of the file name field as they stand
  int occurrence = 0;
};

// The list without the lines named; `dropped` gets the file names (trimmed) of the lines
// that were there to drop.
std::string DropMailLines(std::string_view list, const std::vector<MailLineRef>& lines,
                          std::vector<std::string>& dropped);

// The mailbox's list as it is now, with each changed row put in the place of the line of
// its key (its first 126 bytes and CR LF). Lines the mailbox appended stay in its order,
// lines it removed stay removed, bytes after the last whole line stay as they are.
// A change whose line the mailbox has changed too is a conflict; `decided` says which
// version goes in for the changes already asked about (by their place in `changes`).
MailListMerge MergeMailList(std::string_view currentList,
                            const std::vector<ChangedMailRow>& changes,
                            const std::map<std::size_t, ConflictChoice>& decided = {});

}  // namespace dk
