/*
 * Keeps an import undoable: it writes a small text manifest into the undo store when a mail is
 * imported, and later reads that manifest back to take the import out. The undo looks for the
 * noted line in the board's list as it stands now, then hands a purge plan for just that line and
 * its mail file to ApplyPurge. Nothing is purged unless the line's text still equals the noted
 * one. Both directions rely on FormatImportManifest and ParseImportManifest agreeing on the same
 * line format.
 */
#include "mailops/import_undo.h"

#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "db/file_version.h"
#include "db/manifest_time.h"
#include "db/record_layout.h"
#include "mailops/purge_manifest.h"
#include "mailops/purge_plan.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "text/plain_name.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

// The line end belongs to the word, so a longer operation name beginning with "import" does not
// match.
constexpr std::string_view kImportWord = "operation import\n";
constexpr std::size_t kLength = list_record::kLength;

std::string NameOf(std::string_view line) {
  return std::string(FieldBytes(line, list_record::kFileName));
}

// The mail file a line names, as a purge takes it out with the line.
std::string MailFileOf(std::string_view line) {
  return Trimmed(FieldBytes(line, list_record::kEntryName)).substr(0, 7);
}

// A line as the mailbox reads it: its text without the line end.
std::string_view TextOf(std::string_view line) {
  return line.substr(0, list_record::kTextLength);
}

std::string ChangedSince(const std::string& mailFile) {
  return "Zeile von " + mailFile + std::string(" seither von der Mailbox geändert"_cp);
}

ImportUndoResult Refused(std::string why) {
  ImportUndoResult result;
  result.notice = std::move(why);
  return result;
}

// Where the list holds the import's line as it wrote it: the line by its file name and
// which of that name's lines it is. `changed` tells that a line of its mail file is there,
// but no longer as the import wrote it.
std::optional<MailLineRef> FindImportedLine(std::string_view list, const ImportManifest& m,
                                            bool& changed) {
  // Counts the lines per file name, because a MailLineRef tells lines of the same name apart by
  // their order, starting at 0. The count must go up before the mail file is compared, or lines
  // skipped there would shift the number: the third line of a name has to give occurrence 2.
  std::map<std::string, int> seen;
  changed = false;
  // Only whole records are looked at; with 128-byte records a list of 300 bytes gives those at 0
  // and 128, and the last 44 bytes are left alone.
  for (std::size_t at = 0; at + kLength <= list.size(); at += kLength) {
    const std::string_view line = list.substr(at, kLength);
    std::string name = NameOf(line);
    const int occurrence = seen[name]++;
    if (!EqualNoCase(MailFileOf(line), m.mailFile)) continue;
    // The line ends are left out of the comparison, so a difference there does not count as a
    // change.
    if (TextOf(line) == TextOf(m.line)) return MailLineRef{std::move(name), occurrence};
    // The search goes on, since a later line of the same mail file may still match; `changed`
    // therefore has a meaning only when no line is returned.
    changed = true;
  }
  return std::nullopt;
}

}  // namespace

std::string FormatImportManifest(const ImportManifest& m) {
  // Mail name and list line go in as hex, so that no byte of theirs, such as a line end, can break
  // the line-by-line format.
  return std::string(kImportWord) + ManifestTimeLine(m.when) + "file " + m.file + "\n" + "mail " +
         ManifestHex(m.mailFile) + "\n" + "line " + ManifestHex(m.line) + "\n" + "end\n";
}

bool ParseImportManifest(std::string_view text, ImportManifest& m) {
  m = ImportManifest{};
  if (!text.starts_with(kImportWord)) return false;
  bool timed = false, named = false, mailed = false, lined = false, ended = false;
  std::size_t at = kImportWord.size();
  while (at < text.size() && !ended) {
    const std::size_t eol = text.find('\n', at);
    // A line without its line end means the text was cut off, so the whole manifest is refused.
    if (eol == std::string_view::npos) return false;
    const std::string line(text.substr(at, eol - at));
    at = eol + 1;
    if (line == "end") {
      ended = true;
    } else if (ParseManifestTimeLine(line, m.when)) {
      timed = true;
    } else if (line.starts_with("file ") && line.size() > 5) {
      m.file = line.substr(5);
      named = true;
    } else if (line.starts_with("mail ")) {
      // The undo appends this name to the board directory to reach the mail file, so only a plain
      // name is accepted.
      mailed = FromManifestHex(line.substr(5), m.mailFile) && IsPlainName(m.mailFile);
      if (!mailed) return false;
    } else if (line.starts_with("line ")) {
      // FindImportedLine and the purge compare against this line, so it must be exactly one record
      // long.
      lined = FromManifestHex(line.substr(5), m.line) && m.line.size() == kLength;
      if (!lined) return false;
    } else {
      return false;
    }
  }
  // The parts may come in whatever order before "end", but a manifest lacking one of them is
  // refused.
  return ended && timed && named && mailed && lined;
}

bool IsImportEntry(const UndoEntry& entry) {
  return entry.manifest.starts_with(kImportWord);
}

std::string ImportSummary(const ImportManifest& m) {
  const std::string title = Trimmed(FieldBytes(m.line, list_record::kTitle));
  return "import: " + m.mailFile + (title.empty() ? "" : " (" + title + ")");
}

std::string ImportTime(const ImportManifest& m) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", m.when.day, m.when.month,
                m.when.year, m.when.hour, m.when.minute, m.when.second);
  return text;
}

std::string NoteImport(const std::string& storeDirectory, const std::string& storeName,
                       const std::string& listFile, const std::string& mailFile,
                       const std::string& line) {
  FileVersion version;
  version.Prepare(storeDirectory, storeName, listFile);
  // The refusal is asked for first: a store that is not open without a refusal is no failure and
  // gives an empty notice.
  if (!version.refusal().empty())
    return std::string(kVersionNotKept) + " (" + version.refusal() + ")";
  // No store where the system keeps none.
  if (!version.store().is_open()) return {};
  ImportManifest manifest;
  manifest.when = SystemClock().Now();
  manifest.file = storeName;
  manifest.mailFile = mailFile;
  manifest.line = line;
  if (!version.store().Note(storeName, FormatImportManifest(manifest)))
    return std::string(kVersionNotKept);
  // Older entries are trimmed only once the new note is in, so a failed note costs none of them.
  version.store().Trim(storeName, kKeptOperations, kStoreShare);
  return {};
}

ImportUndoResult UndoImportOperation(const std::string& storeDirectory,
                                     const std::string& boardDirectory, const UndoEntry& entry) {
  ImportManifest manifest;
  if (!ParseImportManifest(entry.manifest, manifest))
    return Refused("Manifest der Version unlesbar");
  const std::string listFile = boardDirectory + "\\LIST.QDV";
  const std::string mailFile = boardDirectory + "\\" + manifest.mailFile;
  std::string list;
  std::string err;
  // A failed read refuses the undo only if something stands at the list's name; a missing list
  // goes on as one that no longer holds the line.
  if (!ReadWholeFile(listFile, list, FileRole::kMailbox, &err) && NameTaken(listFile))
    return Refused(listFile + " nicht lesbar" + (err.empty() ? "" : ": " + err));
  bool changed = false;
  const std::optional<MailLineRef> line = FindImportedLine(list, manifest, changed);
  ImportUndoResult result;
  if (!line) {
    // Without the line nothing is purged. A changed line or a mail file still there is reported in
    // `left`; when both line and file are gone, the undo counts as done.
    result.left = manifest.mailFile;
    if (changed) {
      result.notice = ChangedSince(manifest.mailFile);
    } else if (NameTaken(mailFile)) {
      result.notice = "Zeile nicht mehr in LIST.QDV, Maildatei bleibt: " + manifest.mailFile;
    } else {
      result.left.clear();
      result.done = result.nothingToDo = true;
    }
    return result;
  }
  PurgePlan plan;
  plan.listFromDisk = true;
  plan.erased.push_back(*line);
  plan.removed = 1;
  plan.mailFiles.push_back(manifest.mailFile);
  std::map<std::string, std::uint64_t> lengths;
  // A mail file that is already missing is entered with length 0; its line is still taken out.
  lengths[manifest.mailFile] = FileLength(mailFile).value_or(0);
  PurgeKeeping keeping;
  keeping.storeDirectory = storeDirectory;
  keeping.storeName = entry.database;
  keeping.lengths = &lengths;
  keeping.keepFilesWithoutVersion = true;
  // The mailbox may change the line before the purge reads the list again.
  keeping.onlyTheseLines.push_back(manifest.line);
  // Looked up before the purge, because afterwards a file just moved could not be told from one
  // that was missing all along.
  const bool there = NameTaken(mailFile);
  std::string refusal;
  std::vector<std::string> stillListed;
  const bool purged =
      ApplyPurge(boardDirectory, plan, std::nullopt, &refusal, &stillListed, &err, &keeping);
  // A line changed between the search above and the purge's own reading gives the same answer as
  // one found changed at once, not a write error.
  if (!purged && keeping.changedSince) {
    result.left = manifest.mailFile;
    result.notice = ChangedSince(manifest.mailFile);
    return result;
  }
  if (!purged)
    return Refused(
        boardDirectory + "\\" + std::string(kListNotWritten) +
        (refusal.empty() && err.empty() ? "" : ": " + (refusal.empty() ? err : refusal)));
  result.done = true;
  result.fileMoved = there && !NameTaken(mailFile);
  result.notice = keeping.notice;
  return result;
}

}  // namespace dk
