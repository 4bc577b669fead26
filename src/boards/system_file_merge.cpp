#include "boards/system_file_merge.h"

#include <algorithm>
#include <optional>

#include "boards/conflict_question.h"
#include "boards/file_bytes.h"
#include "boards/record_versions.h"
#include "db/record_merge.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/file_stamp.h"
#include "platform/working_files.h"
#include "ui/footer_notice.h"

namespace dk {

namespace {

constexpr int kMergeAttempts = 3;
constexpr std::size_t kChunk = 1u << 20;

std::string KeptIn(const std::string& file) {
  return std::string(", Änderungen in 2"_cp) + file;
}

std::string RefusalNotice(MergeOutcome outcome, const std::string& file) {
  switch (outcome) {
    case MergeOutcome::kShorter:
      return std::string("Nicht gespeichert: "_cp) + file + std::string(" ist kürzer geworden"_cp) +
             KeptIn(file);
    case MergeOutcome::kMoved:
      return std::string("Nicht gespeichert: Datensätze in "_cp) + file + " verschoben" +
             KeptIn(file);
    default:
      return std::string("Speichern fehlgeschlagen: "_cp) + file + std::string(" unverändert"_cp) +
             KeptIn(file);
  }
}

// The working copy stays, with every change; it is the sysop's now, kept however the tool
// ends, and the footer says why.
bool KeepWorkingCopy(BrowserState& state, std::string notice, const std::string& refusal) {
  UnregisterWorkingCopy(state.db.fileName);
  // A replace that was refused says why on the line below.
  state.saveNotice = WithReason(notice, refusal);
  return false;
}

// The key of record n as the mailbox's file holds it, its blanks and NULs at the end cut.
std::string KeyInMailbox(const ByteSource& mailbox, DatabaseKind kind, std::int64_t n) {
  const int length = RecordLength(kind);
  std::string record;
  if (!mailbox.ReadAt(static_cast<std::uint64_t>(n - 1) * length, length, record)) return {};
  std::string key(RecordKey(kind, record));
  key.erase(std::min(key.find('\0'), key.size()));
  key.erase(key.find_last_not_of(' ') + 1);
  return key;
}

std::string ConflictList(const ByteSource& mailbox, DatabaseKind kind,
                         const std::vector<std::int64_t>& records) {
  std::string list;
  const std::size_t named = std::min(kConflictsNamed, records.size());
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) list += ", ";
    const std::string key = KeyInMailbox(mailbox, kind, records[i]);
    list += "Nr. " + std::to_string(records[i]) + (key.empty() ? "" : " " + key);
  }
  if (records.size() > named) list += ", ...";
  return list;
}

// One question for the records both sides changed that no earlier answer decides. None
// when the sysop cancels.
std::optional<ConflictChoice> AskAboutConflicts(Console& con, BrowserState& state,
                                                const ByteSource& mailbox,
                                                const std::vector<std::int64_t>& records) {
  return AskWhichVersion(con, state, records.size(), "Datensatz", "Datensätze"_cp,
                         ConflictList(mailbox, state.kind(), records));
}

std::vector<std::int64_t> Unanswered(const RecordMergePlan& plan, const ConflictAnswers& answers) {
  std::vector<std::int64_t> open;
  for (std::int64_t n : plan.conflicts)
    if (!answers.contains(n)) open.push_back(n);
  return open;
}

// The records whose working copy bytes the merged file takes.
std::vector<std::int64_t> SysopWins(const RecordMergePlan& plan, const ConflictAnswers& answers) {
  std::vector<std::int64_t> wins;
  for (std::int64_t n : plan.sysopRecords) {
    const auto answer = answers.find(n);
    if (answer == answers.end() || answer->second == ConflictChoice::kSysop) wins.push_back(n);
  }
  return wins;
}

// Whether two files hold the same bytes.
bool SameBytes(const std::string& one, const std::string& other) {
  FileBytes a;
  FileBytes b;
  if (!a.Open(one) || !b.Open(other) || a.Length() != b.Length()) return false;
  std::string x;
  std::string y;
  for (std::uint64_t at = 0; at < a.Length(); at += kChunk) {
    if (!a.ReadAt(at, kChunk, x) || !b.ReadAt(at, kChunk, y) || x != y) return false;
  }
  return true;
}

// The stamp of the file this save renamed into place, while nobody has written it since:
// the base of the next save. A write sets a file's modification and change times alike, so
// a change time after the modification time shows that the rename came last. When both fall
// on one tick of the file system's clock, the clock is let pass that tick (so that any later
// write shows in the stamp) and the file is compared with the working copy, which holds
// what was written. None when the mailbox has written it already, or that cannot be told.
std::optional<FileStamp> StampAsWritten(const std::optional<FileStamp>& renamed,
                                        const std::string& file, const std::string& copy,
                                        std::uint64_t length) {
  if (!renamed || renamed->size != length) return std::nullopt;
  if (renamed->modifiedNs < renamed->changedNs) return renamed;
  const std::optional<FileStamp> settled = SettledStampOf(file);
  if (settled != renamed || !SameBytes(file, copy)) return std::nullopt;
  return settled;
}

// Browsing goes on in the working copy of the merged file, the marks kept by record number.
// The merge is named only when it took something of the mailbox's.
bool GoOnInCopy(BrowserState& state, bool tookFromMailbox) {
  Database& db = state.db;
  db.writes.Clear();
  db.copiedLength = FileLength(db.fileName).value_or(0);
  db.recordCount = db.file.Count();
  state.workingCopyRenewed = true;
  state.saveNotice.clear();
  state.infoNotice = tookFromMailbox ? std::string(kMailboxChangesTaken) : std::string();
  return true;
}

// The working copy made a copy of the merged file by writing into it what it lacks. Its new
// note comes first: from then on, whenever the run ends, a record of the copy that the note
// does not name is the mailbox's, and nothing the patches wrote is taken for the sysop's.
// The file as renamed into place is the base of the next save; when what the mailbox wrote
// right after the rename cannot be told apart, the next save merges.
bool PatchWorkingCopy(BrowserState& state, const std::string& file,
                      const std::optional<FileStamp>& renamed, std::uint64_t mergedLength,
                      const WorkingCopyPatches& patches) {
  Database& db = state.db;
  db.copiedLength = mergedLength;
  db.copiedFrom = FileStamp{};
  RegisterWorkingCopy(db.fileName);
  if (!StartWorkingNote(db)) return false;
  for (const auto& [n, record] : patches.records) {
    if (!db.file.Write(n, record)) return false;
  }
  const std::optional<FileStamp> base = StampAsWritten(renamed, file, db.fileName, mergedLength);
  if (base && db.note.SetBase(*base)) db.copiedFrom = base;
  return GoOnInCopy(state, patches.differs);
}

// A fresh copy of the merged file, when the working copy could not be brought up to it.
// The old copy goes first: it holds nothing unsaved now and must never be taken for
// changes. When no copy can be made, none is left and the loader tries again.
bool CopyMergedFile(Console& console, const ToolConfig& config, BrowserState& state,
                    bool tookFromMailbox) {
  Database& db = state.db;
  db.Close();
  DeleteWorkingCopy(db.fileName);
  std::string notTold;  // the loader's notice, given when it opens the file anew
  const bool made = MakeWorkingCopy(config, db.kind, db.copiedFrom, &notTold);
  if (!made) TellOnStatusRow(console, notTold);
  const bool copied = made && db.file.Open(db.fileName, RecordLength(db.kind));
  db.copiedLength = FileLength(db.fileName).value_or(0);
  if (!copied || !StartWorkingNote(db)) {
    db.Close();
    DeleteWorkingCopy(db.fileName);
    db.copiedFrom.reset();
    state.saveNotice.clear();
    state.infoNotice = tookFromMailbox ? std::string(kMailboxChangesTaken) : std::string();
    return true;
  }
  return GoOnInCopy(state, tookFromMailbox);
}

}  // namespace

bool MergeIntoSystemFile(Console& console, const ToolConfig& config, BrowserState& state) {
  const DatabaseKind kind = state.kind();
  const std::string name = SystemFileName(kind);
  const std::string file = config.mailboxPath + name;
  ConflictAnswers answers;
  std::string refusal;  // why a file was refused last, in any round
  RecordVersion version;
  version.Prepare(file);
  for (int lastLooks = 0; lastLooks < kMergeAttempts;) {
    const std::optional<FileStamp> before = SettledStampOf(file);
    FileBytes mailbox;
    FileBytes working;
    if (!before || !mailbox.Open(file, &refusal) || !working.Open(state.db.fileName, &refusal)) {
      return KeepWorkingCopy(state, RefusalNotice(MergeOutcome::kReadFailed, name), refusal);
    }
    const RecordMergeInput input{
        kind, RecordLength(kind), state.db.copiedLength, &state.db.writes, &working, &mailbox};
    const RecordMergePlan plan = PlanRecordMerge(input);
    if (plan.outcome != MergeOutcome::kMerge && plan.outcome != MergeOutcome::kConflicts) {
      return KeepWorkingCopy(state, RefusalNotice(plan.outcome, name), refusal);
    }
    const std::vector<std::int64_t> asked = Unanswered(plan, answers);
    if (!asked.empty()) {
      const std::optional<ConflictChoice> choice =
          AskAboutConflicts(console, state, mailbox, asked);
      if (!choice) {
        return KeepWorkingCopy(state, std::string("Nicht gespeichert") + KeptIn(name), refusal);
      }
      for (std::int64_t n : asked) answers[n] = *choice;
      // The mailbox may have written while the question was open: planned again.
      continue;
    }
    ReplacingWriter writer;
    WriterSink sink(writer);
    WorkingCopyPatches patches;
    std::vector<RecordChange> changes;
    if (!writer.Open(file, FileRole::kMailbox, {}, &refusal) ||
        !WriteMergedRecords(input, plan, answers, sink, &patches) ||
        !CollectRecordChanges(kind, RecordLength(kind), SysopWins(plan, answers), mailbox, working,
                              changes)) {
      return KeepWorkingCopy(state, RefusalNotice(MergeOutcome::kReadFailed, name), refusal);
    }
    writer.KeepVersion(
        version.Start(RecordOperation::kSave, RecordLength(kind), std::move(changes)));
    // The last look before the rename: a change since the file was read means merging
    // again, or the mailbox's change would be lost. The tool's own version link is none.
    bool changed = false;
    const bool replaced = writer.Commit([&] {
      changed = version.StampForLastLook() != before;
      return !changed;
    });
    const std::string versionNotice = version.Finish();
    if (replaced) {
      const std::optional<FileStamp> renamed = StampOf(file);
      const bool patched =
          patches.complete && PatchWorkingCopy(state, file, renamed, mailbox.Length(), patches);
      const bool done = patched || CopyMergedFile(console, config, state, patches.differs);
      // Below what the merge tells.
      if (!versionNotice.empty())
        state.infoNotice += (state.infoNotice.empty() ? "" : "\n") + versionNotice;
      return done;
    }
    if (!changed) {
      return KeepWorkingCopy(state, RefusalNotice(MergeOutcome::kReadFailed, name), refusal);
    }
    ++lastLooks;
  }
  return KeepWorkingCopy(state,
                         std::string("Nicht gespeichert: "_cp) + name +
                             std::string(" ändert sich laufend"_cp) + KeptIn(name),
                         refusal);
}

}  // namespace dk
