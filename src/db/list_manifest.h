// What one save of a board's LIST.QDV changed, as the undo store keeps it beside the
// version of the list (db/file_version.h): the lines it changed, each by its place in the
// list it replaced and by its mail file name, with a hash of the line as written; and the
// mail files whose header it rewrote, each with a hash of the head as written (the old
// mail files are kept in the same entry). Taking the save back tells from the hashes what
// the mailbox has changed since. Pure: lists in, list out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/record_merge.h"
#include "platform/clock.h"

namespace dk {

enum class ListOperation {
  kSave,  // F10 or the autosave of a board
  kUndo,  // a list save taken back
};

struct ListLineChange {
  std::size_t line = 0;           // from 0, in the list the operation replaced
  std::string key;                // the mail file name field of the line as written, as it stands
  int occurrence = 0;             // which of the written list's lines of that name it is (0 first)
  std::uint64_t writtenHash = 0;  // of the whole line as written
  bool erased = false;            // the operation marked the mail erased
};

struct MailHeadChange {
  std::string mailFile;           // its bare name in the board's directory
  std::uint64_t writtenHash = 0;  // of its first four lines as written
};

struct ListManifest {
  ListOperation operation = ListOperation::kSave;
  LocalTime when;
  std::string file;  // the list's store name: "U+TEST+LIST.QDV"
  std::vector<ListLineChange> lines;
  std::vector<MailHeadChange> heads;

  std::size_t Erased() const;
};

std::string FormatListManifest(const ListManifest& manifest);
// False for a text that is no list manifest (another kind of operation, damage).
bool ParseListManifest(std::string_view text, ListManifest& manifest);

// One line for the sysop: "F10: 3 Mails geändert, 2 gelöscht".
std::string ListManifestSummary(const ListManifest& manifest);
// "22.12.2026 14:30:05".
std::string ListManifestTime(const ListManifest& manifest);

// The name under which the undo store's entry keeps the old mail file `mailFile`.
std::string KeptMailName(std::string_view mailFile);

// The lines `lines` (from 0, ascending) of the list `written` that differ from the lines
// the replaced list had there (`oldLines`, one for each).
std::vector<ListLineChange> CollectListChanges(std::string_view written,
                                               const std::vector<std::size_t>& lines,
                                               const std::vector<std::string>& oldLines);

// The mail file name of a line, trimmed, for the sysop.
std::string MailNameOf(std::string_view key);

// Taking a list operation back on the list as it is now.
struct ListUndoPlan {
  bool versionDamaged = false;        // the version lacks a line the manifest names
  std::string list;                   // the list now, the lines that go back put back
  std::vector<std::size_t> restored;  // lines (from 0) of `list` put back, ascending
  // Places in the manifest's lines the mailbox has changed since, not decided yet: the
  // mailbox's lines stay in `list`. With their mail file names.
  std::vector<std::size_t> conflicts;
  std::vector<std::string> conflictNames;
  std::vector<std::string> mailboxKept;  // names of conflicts decided for the mailbox
  std::vector<std::string> removed;      // names of lines the mailbox has removed since
};

// Each line the operation changed goes back to the version's line where the list now still
// holds what the operation wrote there (found by its mail file name); a line the mailbox has
// changed since is a conflict, decided by `decided` (by place in the manifest's lines) once
// asked. Lines the mailbox appended or changed elsewhere, and the bytes after the last whole
// line, stay as they are now.
ListUndoPlan PlanListUndo(const ListManifest& manifest, std::string_view version,
                          std::string_view now,
                          const std::map<std::size_t, ConflictChoice>& decided = {});

// How long a mail file's head is: its first four lines with their line ends; none when
// it has fewer.
std::optional<std::size_t> MailHeadLength(std::string_view mail);

// The mail file as it is now with the head of its old version put back, when its head is
// still the one the operation wrote (`writtenHash`); none otherwise.
std::optional<std::string> MailWithOldHead(std::string_view old, std::string_view now,
                                           std::uint64_t writtenHash);

}  // namespace dk
