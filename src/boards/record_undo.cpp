/*
 * Puts the records named in an entry's manifest back to their old bytes, by merging the kept
 * version with the file as it is now. Each round stamps the file, reads both sides, plans, may ask
 * about conflicts, writes a replacement and commits it only if the stamp still matches. A changed
 * stamp starts the next round from fresh reads, so the question can come again; other failures end
 * in a result with `done` false and a notice.
 */
#include "boards/record_undo.h"

#include <algorithm>
#include <optional>

#include "boards/conflict_question.h"
#include "boards/file_bytes.h"
#include "boards/record_versions.h"
#include "db/undo_manifest.h"
#include "platform/cp437.h"
#include "platform/file_stamp.h"

namespace dk {

namespace {

constexpr int kUndoAttempts = 3;

// Record numbers count from 1: with a length of 100, record 3 starts at byte 200. A failed read
// gives an empty key, and the list then shows the number alone.
std::string KeyOf(const ByteSource& file, DatabaseKind kind, std::int64_t n) {
  const int length = RecordLength(kind);
  std::string record;
  if (!file.ReadAt(static_cast<std::uint64_t>(n - 1) * length, length, record)) return {};
  std::string key(RecordKey(kind, record));
  // Without a NUL, find gives npos, which erase would reject by throwing; the minimum turns it
  // into an erase of nothing.
  key.erase(std::min(key.find('\0'), key.size()));
  // For a key of blanks only, npos + 1 wraps to 0 and the whole key goes.
  key.erase(key.find_last_not_of(' ') + 1);
  return key;
}

std::string Named(const ByteSource& file, DatabaseKind kind,
                  const std::vector<std::int64_t>& records) {
  std::string list;
  const std::size_t named = std::min(kConflictsNamed, records.size());
  for (std::size_t i = 0; i < named; ++i) {
    const std::string key = KeyOf(file, kind, records[i]);
    list += (i > 0 ? ", " : "") + std::string("Nr. ") + std::to_string(records[i]) +
            (key.empty() ? "" : " " + key);
  }
  if (records.size() > named) list += ", ...";
  return list;
}

std::string NotWritten(const std::string& file, const std::string& refusal) {
  return file + " nicht geschrieben" + (refusal.empty() ? "" : ": " + refusal);
}

RecordUndoResult Refused(std::string why) {
  RecordUndoResult result;
  result.notice = std::move(why);
  return result;
}

}  // namespace

std::optional<DatabaseKind> RecordKindOf(const std::string& storeName) {
  for (DatabaseKind kind : {DatabaseKind::kUsers, DatabaseKind::kBoxes, DatabaseKind::kBids}) {
    if (StoreNameOf(SystemFileName(kind)) == storeName) return kind;
  }
  return std::nullopt;
}

RecordUndoResult UndoRecordOperation(const std::string& file, const UndoEntry& entry,
                                     const UndoConflictQuestion& ask) {
  RecordManifest manifest;
  const std::optional<DatabaseKind> kind = RecordKindOf(entry.database);
  // A manifest with another record length would place its record numbers at the wrong bytes.
  if (!kind || !ParseManifest(entry.manifest, manifest) ||
      manifest.recordLength != RecordLength(*kind))
    return Refused(std::string("Manifest der Version unlesbar"));
  RecordVersion version;
  version.Prepare(file);
  for (int attempt = 0; attempt < kUndoAttempts; ++attempt) {
    // Stamped before the reads, so that a write during or after them shows at the commit.
    const std::optional<FileStamp> before = SettledStampOf(file);
    FileBytes now;
    FileBytes old;
    if (!before || !now.Open(file)) return Refused(file + std::string(" nicht lesbar"));
    if (!old.Open(entry.versionName)) return Refused(std::string("Version nicht lesbar"));
    RecordUndoPlan plan = PlanRecordUndo(manifest, old, now);
    if (plan.outcome == UndoOutcome::kShorter)
      return Refused(file + std::string(" ist kürzer geworden"_cp));
    if (plan.outcome != UndoOutcome::kUndo) return Refused(std::string("Version nicht lesbar"));
    RecordUndoResult result;
    result.conflicts = plan.conflicts;
    result.conflictNames = Named(now, *kind, plan.conflicts);
    if (ask && !plan.conflicts.empty()) {
      const std::optional<ConflictChoice> choice = ask(plan.conflicts, result.conflictNames);
      if (!choice) return Refused(std::string("abgebrochen"));
      if (*choice == ConflictChoice::kSysop) {
        plan.restore.insert(plan.restore.end(), plan.conflicts.begin(), plan.conflicts.end());
        // Conflicts were appended at the end: 2, 9 and then 5 becomes 2, 5, 9.
        std::sort(plan.restore.begin(), plan.restore.end());
        result.conflicts.clear();
      }
    }
    // Nothing to put back counts as done, without a replace or a new version; conflicts left to
    // the mailbox are still reported.
    if (plan.restore.empty()) {
      result.done = true;
      return result;
    }
    ReplacingWriter writer;
    WriterSink sink(writer);
    std::vector<RecordChange> undone;
    std::string refusal;
    if (!writer.Open(file, FileRole::kMailbox, {}, &refusal) ||
        !WriteUndoneRecords(manifest, plan, old, now, sink, undone))
      return Refused(NotWritten(file, refusal));
    writer.KeepVersion(version.Start(RecordOperation::kUndo, manifest.recordLength, undone));
    bool changed = false;
    const bool replaced = writer.Commit([&] {
      // `changed` tells a commit stopped by this look, which is worth another round, from one that
      // failed otherwise.
      changed = version.StampForLastLook() != before;
      return !changed;
    });
    result.notice = version.Finish();
    if (replaced) {
      result.done = true;
      result.restored = plan.restore;
      return result;
    }
    if (!changed) return Refused(NotWritten(file, refusal));
  }
  return Refused(file + std::string(" ändert sich laufend"_cp));
}

}  // namespace dk
