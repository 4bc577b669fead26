/*
 * Reverses a kept purge in the mailbox's LIST.QDV and mail files, and can reverse that reversal.
 * UndoPurgeOperation parses the entry's manifest and picks the direction: PutPurgeBack for a
 * purge, PurgeAgain for an undo. Putting back moves the mail files out of the store first, then
 * rewrites the list, and returns the files if the list cannot be written. The manifest written on
 * the way records where the lines landed, and PurgeAgain relies on those references to find them.
 * Both directions leave a new entry in the store where they can, so the operations can be chained.
 */
#include "mailops/purge_undo.h"

#include <map>
#include <set>

#include "db/file_version.h"
#include "mailops/purge_plan.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_stamp.h"

namespace dk {

namespace {

constexpr int kUndoAttempts = 3;
constexpr std::size_t kLength = list_record::kLength;
constexpr std::string_view kListName = "LIST.QDV";

std::string NameOf(std::string_view line) {
  return std::string(FieldBytes(line, list_record::kFileName));
}

// A line as the mailbox reads it: its text without the line end.
std::string TextOf(std::string_view line) {
  // Comparing without the line end lets a line still count as present when just its last bytes
  // differ.
  return std::string(line.substr(0, list_record::kTextLength));
}

std::string WithReasonText(const std::string& message, const std::string& reason) {
  return reason.empty() ? message : message + ": " + reason;
}

std::string Both(const std::string& first, const std::string& second) {
  if (first.empty() || second.empty()) return first + second;
  return first + "; " + second;
}

PurgeUndoResult Refused(std::string why) {
  PurgeUndoResult result;
  result.notice = std::move(why);
  return result;
}

// The list as it is now: empty when there is none. False when something is at its name
// that cannot be read.
bool ReadList(const std::string& listFile, std::string& list, std::string* err) {
  // Cleared first, so a list that has vanished between two attempts reads as empty and not as the
  // text of the earlier attempt.
  list.clear();
  return ReadWholeFile(listFile, list, FileRole::kMailbox, err) || !NameTaken(listFile);
}

// A copied file counts as moved: its line may return, and it is among the files handed back to the
// store on failure.
bool Moved(const EntryMoveOutcome& outcome) {
  return outcome.move == EntryMove::kMoved || outcome.move == EntryMove::kCopied;
}

// The lines of the purge that go back, and the mail files that go back with them: a line
// the list holds already stays as it is; a line whose file cannot come back (its name
// taken again since) stays out with its file.
struct Restoring {
  std::vector<PurgedLine> lines;
  std::vector<std::string> movedFiles;
};

Restoring BringFilesBack(UndoStore& store, const UndoEntry& entry,
                         const std::string& boardDirectory, const PurgeManifest& manifest,
                         const std::string& list, PurgeUndoResult& result) {
  // Texts of the whole lines now in the list; a partial record at the end is not compared.
  std::set<std::string> present;
  for (std::size_t at = 0; at + kLength <= list.size(); at += kLength)
    present.insert(TextOf(std::string_view(list).substr(at, kLength)));
  // Upper-cased on both sides, since file names match without regard to case: a kept "a1.msg"
  // serves a line that names "A1.MSG".
  std::set<std::string> kept;
  for (const std::string& name : store.KeptFiles(entry)) kept.insert(UpperAscii(name));
  std::vector<const PurgedLine*> candidates;
  std::vector<std::string> files;
  for (const PurgedLine& line : manifest.lines) {
    if (present.contains(TextOf(line.line))) continue;
    candidates.push_back(&line);
    // A line that names no file, or one the store does not hold, stays a candidate and goes back
    // without a file.
    if (!line.mailFile.empty() && kept.contains(UpperAscii(line.mailFile)))
      files.push_back(line.mailFile);
  }
  const std::vector<EntryMoveOutcome> outcomes =
      store.MoveOutOfEntry(entry.entryName, boardDirectory, files);
  std::map<std::string, EntryMoveOutcome> byFile;
  // The outcomes run parallel to `files`; keyed by name, they can be found again from the line.
  for (std::size_t i = 0; i < files.size(); ++i) byFile[UpperAscii(files[i])] = outcomes[i];
  Restoring restoring;
  for (const PurgedLine* line : candidates) {
    const auto outcome = byFile.find(UpperAscii(line->mailFile));
    // kGone does not hold the line back, as there is no file left to wait for. With other outcomes
    // short of a move the file is still in the store, so its line must stay out as well.
    if (outcome != byFile.end() && !Moved(outcome->second) &&
        outcome->second.move != EntryMove::kGone) {
      result.taken.push_back(line->mailFile);
      // The first failure's reason is kept; later ones show up in `taken` alone.
      if (outcome->second.move == EntryMove::kFailed && result.notice.empty())
        result.notice = line->mailFile + ": " + outcome->second.why;
      continue;
    }
    if (outcome != byFile.end() && Moved(outcome->second))
      restoring.movedFiles.push_back(line->mailFile);
    restoring.lines.push_back(*line);
  }
  result.filesMoved = restoring.movedFiles.size();
  return restoring;
}

// The manifest of taking the purge back: the lines put back, as the new list names them.
std::string UndoManifestText(const UndoEntry& entry, const std::vector<PurgedLine>& lines,
                             const std::vector<MailLineRef>& selves) {
  PurgeManifest manifest;
  manifest.operation = PurgeOperation::kUndo;
  manifest.when = SystemClock().Now();
  manifest.file = entry.database;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    PurgedLine put;
    put.line = lines[i].line;
    put.mailFile = lines[i].mailFile;
    // PurgeAgain skips lines without `self`, so this reference is what makes the undo reversible.
    put.self = selves[i];
    manifest.lines.push_back(std::move(put));
  }
  return FormatPurgeManifest(manifest);
}

// Keeps the undo of a purge that made the list anew as an entry without a version.
std::string NoteWithoutVersion(FileVersion& version, const std::string& manifest) {
  // With no open store nothing can be noted, and Finish supplies the notice for that.
  if (!version.store().is_open()) return version.Finish();
  if (!version.store().Note(version.storeName(), manifest)) return std::string(kVersionNotKept);
  version.store().Trim(version.storeName(), kKeptOperations, kStoreShare);
  return {};
}

PurgeUndoResult PutPurgeBack(UndoStore& store, const std::string& storeDirectory,
                             const std::string& boardDirectory, const UndoEntry& entry,
                             const PurgeManifest& manifest) {
  const std::string listFile = boardDirectory + "\\" + std::string(kListName);
  FileVersion version;
  version.Prepare(storeDirectory, entry.database, listFile);
  std::string list;
  std::string refusal;
  if (!ReadList(listFile, list, &refusal))
    return Refused(WithReasonText(listFile + std::string(" nicht lesbar"), refusal));
  PurgeUndoResult result;
  // Files come back before the list names them, so an interruption here leaves files without a
  // line, not lines waiting for files still in the store.
  const Restoring restoring = BringFilesBack(store, entry, boardDirectory, manifest, list, result);
  // Nothing to insert: the lines are present already or their files are held back. No file was
  // moved in that case, so there is nothing to return and no new entry to keep.
  if (restoring.lines.empty()) {
    result.done = true;
    return result;
  }
  for (int attempt = 0; attempt < kUndoAttempts; ++attempt) {
    // Taken before the list is read again: a write by the mailbox after this point makes the last
    // look differ. A stamp taken after the read could hide such a write, and the replace would
    // lose it.
    const std::optional<FileStamp> before = SettledStampOf(listFile);
    if (!ReadList(listFile, list, &refusal)) break;
    std::vector<MailLineRef> selves;
    // Places are worked out afresh from the list just read, so lines the mailbox added between
    // attempts are carried over.
    const std::string written = PutLinesBack(list, restoring.lines, selves);
    ReplacingWriter writer;
    // A list the purge removed comes back with the bits of its version.
    if (!writer.Open(listFile, FileRole::kMailbox, entry.versionName, &refusal) ||
        !writer.Write(written))
      break;
    const std::string text = UndoManifestText(entry, restoring.lines, selves);
    // A list the purge removed has no version to keep: the undo is noted without one.
    if (before) writer.KeepVersion(version.Start(text));
    bool changed = false;
    const bool replaced = writer.Commit([&] {
      // Both sides may be empty: with no list at the start, one that has appeared since also
      // counts as a change and stops the replace.
      changed = version.StampForLastLook() != before;
      return !changed;
    });
    const std::string versionNotice =
        before ? version.Finish() : (replaced ? NoteWithoutVersion(version, text) : "");
    if (replaced) {
      result.done = true;
      result.linesBack = restoring.lines.size();
      result.notice = Both(result.notice, versionNotice);
      return result;
    }
    // Another attempt helps only against a concurrent write; a commit that failed for another
    // reason goes straight to handing the files back.
    if (!changed) break;
  }
  // The list stays as it is: the files go back into the store, as before.
  (void)store.MoveIntoEntry(entry.entryName, boardDirectory, restoring.movedFiles);
  // The result is reset to match the files' return; `done` is still false, so the caller sees a
  // refusal with its reason.
  result.filesMoved = 0;
  result.taken.clear();
  result.notice = WithReasonText(listFile + " nicht geschrieben", refusal);
  return result;
}

// Taking back the taking back of a purge: the lines it put back are purged again.
PurgeUndoResult PurgeAgain(const std::string& storeDirectory, const std::string& boardDirectory,
                           const UndoEntry& entry, const PurgeManifest& manifest) {
  PurgePlan plan;
  // `plan.list` stays empty here; the references in `erased` are what selects the lines in the
  // list on disk.
  plan.listFromDisk = true;
  std::map<std::string, std::uint64_t> lengths;
  for (const PurgedLine& line : manifest.lines) {
    if (!line.self) continue;
    plan.erased.push_back(*line.self);
    ++plan.removed;
    if (line.mailFile.empty()) continue;
    plan.mailFiles.push_back(line.mailFile);
    // Measured now, while the files are still in the board; a missing file counts as 0 bytes.
    lengths[line.mailFile] = FileLength(boardDirectory + "\\" + line.mailFile).value_or(0);
  }
  PurgeKeeping keeping;
  keeping.storeDirectory = storeDirectory;
  keeping.storeName = entry.database;
  keeping.lengths = &lengths;
  std::string refusal;
  std::string err;
  std::vector<std::string> stillListed;
  PurgeUndoResult result;
  if (!ApplyPurge(boardDirectory, plan, std::nullopt, &refusal, &stillListed, &err, &keeping))
    return Refused(WithReasonText(boardDirectory + "\\" + std::string(kListNotWritten),
                                  refusal.empty() ? err : refusal));
  result.done = true;
  result.linesBack = static_cast<std::size_t>(plan.removed);
  // ApplyPurge takes the plan as const, so `mailFiles` is still the full set: 5 files with 1 still
  // listed and 1 left in the board give 3.
  result.filesMoved = plan.mailFiles.size() - stillListed.size() - keeping.leftInBoard.size();
  result.notice = keeping.notice;
  return result;
}

}  // namespace

// Looks at the first manifest line alone, so parsing may still fail later. The newline in the
// pattern keeps "operation purge" from matching longer operation names.
bool IsPurgeEntry(const UndoEntry& entry) {
  return entry.manifest.starts_with("operation purge\n") ||
         entry.manifest.starts_with("operation purge-undo\n");
}

std::string PutLinesBack(std::string_view current, const std::vector<PurgedLine>& lines,
                         std::vector<MailLineRef>& selves) {
  // Whole records only: three records and ten stray bytes give 3, and the ten bytes are appended
  // at the end.
  const std::size_t count = current.size() / kLength;
  // Maps a name and its occurrence, counted from 0, to a line index. Names A, B, A give (A,0) at
  // 0, (B,0) at 1 and (A,1) at 2.
  std::map<std::pair<std::string, int>, std::size_t> at;
  std::map<std::string, int> seen;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = NameOf(current.substr(i * kLength, kLength));
    const int occurrence = seen[name]++;
    at.emplace(std::make_pair(std::move(name), occurrence), i);
  }
  auto find = [&](const std::optional<MailLineRef>& ref) -> std::optional<std::size_t> {
    if (!ref) return std::nullopt;
    const auto found = at.find({ref->name, ref->occurrence});
    if (found == at.end()) return std::nullopt;
    return found->second;
  };
  // Before which line of `current` each goes (count: after the last).
  std::vector<std::vector<std::size_t>> before(count + 1);
  // With current lines A, B and a purged X whose `next` is B, X gets place 1 and the result is A,
  // X, B. If B is gone but `previous` A is found, the place is 0 + 1, again 1. If neither is
  // found, X goes to place 2, the end.
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::size_t place = count;
    if (const auto next = find(lines[k].next)) {
      place = *next;
    } else if (const auto previous = find(lines[k].previous)) {
      place = *previous + 1;
    } else if (!lines[k].next && !lines[k].previous) {
      place = 0;
    }
    before[place].push_back(k);
  }
  std::string list;
  list.reserve(current.size() + lines.size() * kLength);
  selves.assign(lines.size(), MailLineRef{});
  std::map<std::string, int> written;
  // Returns the line's occurrence in the new list. Old and returned lines share the counter:
  // putting an A before an existing A makes the returned one (A,0) and the old one (A,1).
  auto put = [&](std::string_view line) {
    list.append(line);
    return written[NameOf(line)]++;
  };
  // Runs one step past the last line to emit what belongs at the end.
  for (std::size_t i = 0; i <= count; ++i) {
    for (std::size_t k : before[i]) selves[k] = {NameOf(lines[k].line), put(lines[k].line)};
    if (i < count) put(current.substr(i * kLength, kLength));
  }
  // The bytes after the last whole line stay after it.
  list.append(current.substr(count * kLength));
  return list;
}

PurgeUndoResult UndoPurgeOperation(const std::string& storeDirectory,
                                   const std::string& boardDirectory, const UndoEntry& entry) {
  PurgeManifest manifest;
  if (!ParsePurgeManifest(entry.manifest, manifest))
    return Refused(std::string("Manifest der Version unlesbar"));
  // Purging again needs no store opened here; ApplyPurge gets the store's directory through its
  // PurgeKeeping.
  if (manifest.operation == PurgeOperation::kUndo)
    return PurgeAgain(storeDirectory, boardDirectory, entry, manifest);
  UndoStore store;
  std::string why;
  if (!store.Open(storeDirectory, false, &why)) return Refused(why);
  return PutPurgeBack(store, storeDirectory, boardDirectory, entry, manifest);
}

}  // namespace dk
