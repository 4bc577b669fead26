// What one purge of a board's list changed, as the undo store keeps it beside the version
// of the list (platform/undo_store.h): each line it took out, with the mail file that went
// into the store with it and the surviving lines around it, so that taking it back can put
// each line in its place again. Taking a purge back is an operation of its own, kept with
// the lines it put back, so that it can be taken back in turn (a purge of those lines).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/mail_list_merge.h"
#include "platform/clock.h"

namespace dk {

enum class PurgeOperation {
  kPurge,  // F8, `depotkeeper purge`, or a purge taken back taken back
  kUndo,   // a purge taken back
};

struct PurgedLine {
  std::string line;      // the whole line (128 bytes) as the list had it
  std::string mailFile;  // the mail file that went with it, empty for none
  // A purge: the surviving lines before and after it, as the list after the purge names
  // them; none at the list's start or end. A purge taken back: `self`, the line put back
  // as the list it wrote names it.
  std::optional<MailLineRef> previous;
  std::optional<MailLineRef> next;
  std::optional<MailLineRef> self;
};

struct PurgeManifest {
  PurgeOperation operation = PurgeOperation::kPurge;
  LocalTime when;
  std::string file;         // the list's store name: "U+TEST+LIST.QDV"
  std::uint64_t bytes = 0;  // what the mail files taken out held
  std::vector<PurgedLine> lines;

  std::size_t MailFiles() const;
};

// Names and lines hold any byte: a manifest writes them as hex digits.
std::string ManifestHex(std::string_view bytes);
// False for a text that is no such hex.
bool FromManifestHex(std::string_view hex, std::string& bytes);

std::string FormatPurgeManifest(const PurgeManifest& manifest);
// False for a text that is no purge's manifest (another kind of operation, damage).
bool ParsePurgeManifest(std::string_view text, PurgeManifest& manifest);

// One line for the sysop: "purge: 8 Mails entfernt, 15691 Bytes",
// "Zurücknahme purge: 8 Mails zurückgelegt".
std::string PurgeSummary(const PurgeManifest& manifest);
// "22.12.2026 14:30:05".
std::string PurgeTime(const PurgeManifest& manifest);

// The lines of `list` that `erased` names (by file name and which of that name's lines),
// each with its mail file (the one a purge takes out with it, when its name is a plain one)
// and the surviving lines around it, named as the list without the erased lines names them.
std::vector<PurgedLine> PurgedLinesOf(std::string_view list,
                                      const std::vector<MailLineRef>& erased);

}  // namespace dk
