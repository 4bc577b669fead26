// What a purge does to a board, for F8 and the command line alike: the erased mails leave
// the list, then their files go.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/mail_list_merge.h"
#include "db/record_view.h"
#include "mailops/purge_manifest.h"
#include "platform/cp437.h"
#include "platform/file_stamp.h"

namespace dk {

inline constexpr std::string_view kListNotWritten =
    "LIST.QDV nicht geschrieben, nichts gelöscht!"_cp;

struct PurgePlan {
  std::string list;                    // the new list file, its whole lines
  std::string tail;                    // the list's bytes after its last whole line
  std::vector<std::string> mailFiles;  // files of the erased entries, deleted afterwards
  std::int64_t removed = 0;            // erased entries left out of the list
  // For a list the mailbox wrote meanwhile: the erased entries by file name and which of
  // that name's lines each is, and the rows the sysop changed.
  std::vector<MailLineRef> erased;
  std::vector<ChangedMailRow> changed;
  std::map<std::string, int> seen;  // lines of each file name planned so far
  // Only the lines to take out are known, not the list: the new list is made from the list
  // as it is right before it is written, as for a list the mailbox wrote meanwhile.
  bool listFromDisk = false;
};

// How a purge keeps what it removes in the undo store of the mailbox directory: the list it
// replaces as a version filed under `storeName`, the mail files moved into the same entry.
// Without it (purge --no-undo) the files are deleted for real.
struct PurgeKeeping {
  std::string storeDirectory;  // the mailbox directory
  std::string storeName;       // BoardListStoreName of the board
  PurgeOperation operation = PurgeOperation::kPurge;
  // The mail files' lengths as the purge found them, for the bytes the manifest names.
  const std::map<std::string, std::uint64_t>* lengths = nullptr;
  // Told by the purge: why no version was kept (then its files were deleted), that it is a
  // copy, or the files that could not be moved into the store (they stay in the board).
  std::string notice;
  std::vector<std::string> leftInBoard;
  bool versionKept = false;
  // Where no version could be kept, the files stay in the board (named in `leftInBoard`)
  // rather than being deleted: an undo that takes out mails must never lose one.
  bool keepFilesWithoutVersion = false;
  // When not empty, the lines the purge takes out must be these as the mailbox reads them
  // (their first 126 bytes): otherwise the mailbox changed them since, the list is left as
  // it is, and `changedSince` is set.
  std::vector<std::string> onlyTheseLines;
  bool changedSince = false;
};

// One mail row of the board, decoded in `view`: kept as its first 126 bytes and CR LF, or
// left out when it carries the erase mark, its file then to be deleted.
void PlanMailRow(PurgePlan& plan, std::string_view record, const RecordView& view);
// A row kept whatever it carries: one the purge did not reach.
void KeepMailRow(PurgePlan& plan, std::string_view record);

// The one place a purge reaches the board's files: the new LIST.QDV is put in place (or
// removed when no entry is left) before the first mail file goes, so an interruption can
// leave a file without its entry but never an entry without its file. When the list is no
// longer as the scan read it (`scanned`, none when not known), the mailbox has written it:
// the new list is then made from the list as it is right before it is written, the
// changed rows put in by file name and the erased entries taken out, and only the files of
// entries still there to take out are deleted. A file that a row of the new list still
// names stays (two rows may name one file), its name put in `stillListed`. False when the
// list could not be written; no mail file is deleted then, and `refusal` says why when the
// list is no file. `err` gets the platform's notice of a file it refused (dos_file.h).
// With `keeping` the replaced list is kept as a version and the files are moved into its
// entry rather than deleted; a file that cannot be moved there stays in the board, unless
// no version could be kept at all: then the files are deleted as without it.
[[nodiscard]] bool ApplyPurge(const std::string& boardDirectory, const PurgePlan& plan,
                              const std::optional<FileStamp>& scanned = std::nullopt,
                              std::string* refusal = nullptr,
                              std::vector<std::string>* stillListed = nullptr,
                              std::string* err = nullptr, PurgeKeeping* keeping = nullptr);

// Takes out of `mailFiles` the files that a row of `list` names (without regard to case, as
// names are found): a kept row's mail must not go with an erased row that named the same
// file. Gives the names taken out.
std::vector<std::string> TakeStillListed(std::string_view list,
                                         std::vector<std::string>& mailFiles);

// The notice for mail files a purge kept because another row names them.
std::string StillListedNotice(const std::vector<std::string>& names);

}  // namespace dk
