#include "boards/system_file_merge.h"

#include <algorithm>
#include <optional>

#include "boards/conflict_question.h"
#include "db/record_merge.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/file_stamp.h"
#include "platform/working_files.h"
#include "ui/footer_notice.h"

namespace dk {

namespace {

constexpr int kMergeAttempts = 3;

// A file read by offset, its length taken once when opened: a merge reads the file as it
// was then, and a later change shows in the file's stamp.
class FileBytes : public ByteSource {
 public:
  bool Open(const std::string& dosName) {
    if (!file_.Open(dosName, 1, false)) return false;
    length_ = static_cast<std::uint64_t>(file_.Count());
    return true;
  }
  std::uint64_t Length() const override { return length_; }
  bool ReadAt(std::uint64_t offset, std::size_t size, std::string& bytes) const override {
    const std::uint64_t left = offset < length_ ? length_ - offset : 0;
    const auto want = static_cast<std::int64_t>(std::min<std::uint64_t>(size, left));
    bytes.clear();
    return want == 0 || file_.ReadRun(static_cast<std::int64_t>(offset) + 1, want, bytes);
  }

 private:
  RecordFile file_;
  std::uint64_t length_ = 0;
};

class WriterSink : public ByteSink {
 public:
  explicit WriterSink(ReplacingWriter& writer) : writer_(writer) {}
  bool Write(std::string_view bytes) override { return writer_.Write(bytes); }

 private:
  ReplacingWriter& writer_;
};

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
bool KeepWorkingCopy(BrowserState& state, std::string notice) {
  UnregisterWorkingFile(state.db.fileName);
  // A replace that was refused says why on the line below.
  state.saveNotice = WithFileNotice(notice);
  return false;
}

std::string ConflictList(const RecordMergePlan& plan) {
  std::string list;
  const std::size_t named = std::min(kConflictsNamed, plan.conflictKeys.size());
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) list += ", ";
    std::string key = plan.conflictKeys[i];
    key.erase(key.find_last_not_of(' ') + 1);
    list += "Nr. " + std::to_string(plan.conflicts[i]) + (key.empty() ? "" : " " + key);
  }
  if (plan.conflicts.size() > named) list += ", ...";
  return list;
}

// One question for all records both sides changed. None when the sysop cancels.
std::optional<ConflictChoice> AskAboutConflicts(Console& con, BrowserState& state,
                                                const RecordMergePlan& plan) {
  return AskWhichVersion(con, state, plan.conflicts.size(), "Datensatz", "Datensätze"_cp,
                         ConflictList(plan));
}

// Browsing goes on in the working copy of the merged file, the marks kept by record number.
bool GoOnInCopy(BrowserState& state) {
  Database& db = state.db;
  db.writes.Clear();
  db.copiedLength = FileLength(db.fileName).value_or(0);
  db.recordCount = db.file.Count();
  state.markTable.resize(static_cast<std::size_t>(db.recordCount + 2), false);
  state.workingCopyRenewed = true;
  state.saveNotice.clear();
  state.infoNotice = std::string("Gespeichert, mit den Änderungen der Mailbox zusammengeführt"_cp);
  return true;
}

// The working copy made a copy of the merged file by writing into it what it lacks. The
// file's stamp after the rename is not known for sure (the mailbox may write right after
// it), so the next save merges again.
bool PatchWorkingCopy(BrowserState& state, const WorkingCopyPatches& patches) {
  Database& db = state.db;
  for (const auto& [n, record] : patches.records) {
    if (!db.file.Write(n, record)) return false;
  }
  RegisterWorkingFile(db.fileName);
  db.copiedFrom = FileStamp{};
  return GoOnInCopy(state);
}

// A fresh copy of the merged file, when the working copy could not be written into.
bool CopyMergedFile(Console& console, const ToolConfig& config, BrowserState& state) {
  Database& db = state.db;
  db.file.Close();
  std::string notTold;  // the loader's notice, given when it opens the file anew
  if (!MakeWorkingCopy(console, config, notTold, db.kind, db.copiedFrom) ||
      !db.file.Open(db.fileName, RecordLength(db.kind))) {
    db.copiedFrom.reset();
    // The loader tries again and tells the sysop when it cannot either.
    return true;
  }
  return GoOnInCopy(state);
}

}  // namespace

bool MergeIntoSystemFile(Console& console, const ToolConfig& config, BrowserState& state) {
  const DatabaseKind kind = state.kind();
  const std::string name = SystemFileName(kind);
  const std::string file = config.mailboxPath + name;
  std::optional<ConflictChoice> choice;
  for (int attempt = 0; attempt < kMergeAttempts; ++attempt) {
    const std::optional<FileStamp> before = SettledStampOf(file);
    FileBytes mailbox;
    FileBytes working;
    if (!before || !mailbox.Open(file) || !working.Open(state.db.fileName)) {
      return KeepWorkingCopy(state, RefusalNotice(MergeOutcome::kReadFailed, name));
    }
    const RecordMergeInput input{
        kind, RecordLength(kind), state.db.copiedLength, &state.db.writes, &working, &mailbox};
    const RecordMergePlan plan = PlanRecordMerge(input);
    if (plan.outcome == MergeOutcome::kConflicts && !choice) {
      choice = AskAboutConflicts(console, state, plan);
      if (!choice) return KeepWorkingCopy(state, std::string("Nicht gespeichert") + KeptIn(name));
    } else if (plan.outcome != MergeOutcome::kMerge && plan.outcome != MergeOutcome::kConflicts) {
      return KeepWorkingCopy(state, RefusalNotice(plan.outcome, name));
    }
    ReplacingWriter writer;
    WriterSink sink(writer);
    WorkingCopyPatches patches;
    if (!writer.Open(file) ||
        !WriteMergedRecords(input, plan, choice.value_or(ConflictChoice::kSysop), sink, &patches)) {
      return KeepWorkingCopy(state, RefusalNotice(MergeOutcome::kReadFailed, name));
    }
    // The last look before the rename: a change since the file was read means merging
    // again, or the mailbox's change would be lost.
    bool changed = false;
    const bool replaced = writer.Commit([&] {
      changed = StampOf(file) != before;
      return !changed;
    });
    if (replaced) {
      if (patches.complete && PatchWorkingCopy(state, patches)) return true;
      return CopyMergedFile(console, config, state);
    }
    if (!changed) return KeepWorkingCopy(state, RefusalNotice(MergeOutcome::kReadFailed, name));
  }
  return KeepWorkingCopy(state, std::string("Nicht gespeichert: "_cp) + name +
                                    std::string(" ändert sich laufend"_cp) + KeptIn(name));
}

}  // namespace dk
