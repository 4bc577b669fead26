// Saving a board's mail list: LIST.QDV from the mail rows, and every mail file's header.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/browser_state.h"
#include "db/record_merge.h"

namespace dk {

class ListVersion;

// What a save of a board's list did beyond writing it.
struct MailListSaveNote {
  bool merged = false;  // LIST.QDV had changed since the scan: the rows went in by name
  // Mail file names of rows the sysop changed that the mailbox has removed meanwhile.
  std::vector<std::string> lostRows;
  // Why LIST.QDV could not be saved over, for the sysop; empty when it was not refused.
  std::string refusal;
  bool cancelled = false;  // the sysop cancelled at the question about lines both changed
  // Mail files whose header was left as it is: the mailbox kept writing them meanwhile.
  std::vector<std::string> headersLeft;
  // Why a file was refused last in the save (a mail file that is a FIFO, left alone), as
  // the platform gives it (dos_file.h); empty when none was.
  std::string fileNotice;
  // What became of the version kept of the list and the mail files: "keine Version
  // behalten" and why; empty when kept as links, or when none was to be kept.
  std::string versionNotice;
};

// Where a save keeps the list it replaces: the mailbox directory's undo store, under the
// list's store name (db/file_version.h).
struct ListVersionPlace {
  std::string storeDirectory;
  std::string storeName;
};

// Asks the sysop which version of lines both he and the mailbox changed to save, each
// named by its mail file name; none when he cancels.
using ListConflictQuestion =
    std::function<std::optional<ConflictChoice>(const std::vector<std::string>& rows)>;

// Writes the mail rows of the board work list as the board's LIST.QDV, and the header and
// title line of the mail files whose rows the sysop changed in this opening of the board.
// When the mailbox has written LIST.QDV since the scan, the changed rows are put into the
// list as it is now instead, each in the place of the line of its mail file name. A level
// without a list of its own gets none. False when LIST.QDV or a mail file could not be
// written; each file is then either as it was or wholly new. Nothing is shown.
// A line the mailbox has changed too is asked about with `ask` (without it the sysop's row
// goes in); the answer decides the lines it named, and the list is merged again as it is
// then, lines that have become such since asked about anew.
// With `keepIn` the list replaced and the mail files rewritten are kept there as one
// operation that can be taken back (see ListVersion).
[[nodiscard]] bool SaveMailList(BrowserState& state, MailListSaveNote* note = nullptr,
                                const ListConflictQuestion& ask = {},
                                const ListVersionPlace* keepIn = nullptr);

// Puts the header line of a mail file in line with its changed list record (`record`,
// decoded in `view`), and its title line when the row's title is not what the line begins
// with. Only a mail row's file counts, and never the board's list. A missing mail file,
// one with fewer than four lines, and one whose lines already match are left as they are.
// The mail file is read again and rewritten from what it holds then when the mailbox writes
// it before the rename; when it keeps doing so, it is left as it is and `leftAlone` says
// so. False only when writing failed. A mail file refused (no regular file, several hard
// links) gives the notice in `err` (see dos_file.h). The mail file replaced is kept beside
// the list in `version` where one is given.
[[nodiscard]] bool RewriteMailHeader(const std::string& boardDirectory, std::string_view record,
                                     const RecordView& view, bool* leftAlone = nullptr,
                                     std::string* err = nullptr, ListVersion* version = nullptr);

// The mail file's first line as the mailbox writes it for a list record; the address of
// `oldHeader`, the line it replaces, stays where it begins with the record's "@" field.
std::string MailHeaderLine(std::string_view record, std::string_view oldHeader = {});

}  // namespace dk
