/*
 * Takes back a sort, an append or an earlier taking back by writing the mailbox file anew and
 * swapping it in. UndoFileOperation parses the stored manifest, checks by hash that the file still
 * holds what the operation wrote, and then streams either the kept version or the current file
 * without the appended runs through HashingOut into a ReplacingWriter. The hash gathered on the
 * way goes into the manifest of this undo, which is stored with a version of its own. A stamp
 * taken before reading and compared again at the commit detects a file changed meanwhile, and the
 * work then starts over.
 */
#include "db/file_operation_undo.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "db/file_operation.h"
#include "db/file_version.h"
#include "db/record_edit.h"
#include "db/record_layout.h"
#include "platform/dos_file.h"
#include "platform/file_stamp.h"

namespace dk {

namespace {

constexpr int kUndoAttempts = 3;
constexpr std::uint64_t kBlock = 1u << 20;

// A file read by offset, as long as it was when opened.
class FileReader {
 public:
  bool Open(const std::string& dosName) {
    // Opened with records of one byte, so the record count is the file's length and byte offset 0
    // is record 1.
    if (!file_.Open(dosName, 1, false)) return false;
    length_ = static_cast<std::uint64_t>(file_.Count());
    return true;
  }
  std::uint64_t length() const { return length_; }
  bool ReadAt(std::uint64_t offset, std::uint64_t size, std::string& bytes) const {
    // Bounded by the length at opening: bytes appended since are not read, and a range reaching
    // past that length fails instead of coming back short.
    if (offset + size > length_) return false;
    bytes.clear();
    return size == 0 || file_.ReadRun(static_cast<std::int64_t>(offset) + 1,
                                      static_cast<std::int64_t>(size), bytes);
  }

 private:
  RecordFile file_;
  std::uint64_t length_ = 0;
};

// The replace's writer, with the hash and length of all it was given.
class HashingOut {
 public:
  explicit HashingOut(ReplacingWriter& writer) : writer_(writer) {}
  bool Write(std::string_view bytes) {
    hash_.Add(bytes);
    length_ += bytes.size();
    return writer_.Write(bytes);
  }
  WrittenBytes whole() const { return {0, length_, hash_.value()}; }

 private:
  ReplacingWriter& writer_;
  ContentHash hash_;
  std::uint64_t length_ = 0;
};

// Copies the bytes from `from` up to but not including `to`, at most 1 MiB at a time. An empty
// range writes nothing and succeeds.
bool CopyRange(const FileReader& in, std::uint64_t from, std::uint64_t to, HashingOut& out) {
  std::string block;
  for (std::uint64_t at = from; at < to;) {
    const std::uint64_t size = std::min(kBlock, to - at);
    if (!in.ReadAt(at, size, block) || !out.Write(block)) return false;
    at += size;
  }
  return true;
}

// Whether the file still holds `written` as the operation wrote it.
bool Holds(const FileReader& file, const WrittenBytes& written) {
  if (written.offset + written.length > file.length()) return false;
  ContentHash hash;
  std::string block;
  for (std::uint64_t at = 0; at < written.length;) {
    const std::uint64_t size = std::min(kBlock, written.length - at);
    if (!file.ReadAt(written.offset + at, size, block)) return false;
    hash.Add(block);
    at += size;
  }
  return hash.value() == written.hash;
}

std::optional<DatabaseKind> RecordKindOfStoreName(const std::string& storeName) {
  for (DatabaseKind kind : {DatabaseKind::kUsers, DatabaseKind::kBoxes, DatabaseKind::kBids}) {
    // Compared in the store's form of the name, the one an undo entry carries. Any other file gets
    // no kind, and its records cannot be erased in place.
    if (StoreNameOf(SystemFileName(kind)) == storeName) return kind;
  }
  return std::nullopt;
}

// An appended run in a file of records: cut off at the file's end, else erased in place.
struct RunUndo {
  WrittenBytes run;
  bool erase = false;
};

// How each run of an append goes; none when a run the mailbox wrote records after is no
// whole number of the file's records, which could be erased without touching others.
std::optional<std::vector<RunUndo>> PlanAppendUndo(const FileManifest& m, std::uint64_t length,
                                                   std::optional<DatabaseKind> kind) {
  std::vector<RunUndo> plan;
  for (const WrittenBytes& w : m.written) plan.push_back({w, false});
  // WriteWithoutAppend walks the plan from the front and needs it in order of offset.
  std::sort(plan.begin(), plan.end(),
            [](const RunUndo& a, const RunUndo& b) { return a.run.offset < b.run.offset; });
  // Text lines have no record numbers to preserve, so their runs are cut out wherever they lie.
  if (m.recordSize == 0) return plan;
  // Walks back from the file's end; each run that touches `end` is cut and moves `end` to its
  // start. With records of 512 bytes and a length of 5120, a run at 4608 is cut, while one at 1024
  // ends at 1536, not 4608, and is erased in place, so the records after it keep their numbers.
  std::uint64_t end = length;
  for (auto it = plan.rbegin(); it != plan.rend(); ++it) {
    if (it->run.offset + it->run.length == end) {
      end = it->run.offset;
      continue;
    }
    const bool whole = it->run.offset % m.recordSize == 0 && it->run.length % m.recordSize == 0;
    if (!kind || !whole) return std::nullopt;
    it->erase = true;
  }
  return plan;
}

bool WriteErased(const FileReader& now, const WrittenBytes& run, DatabaseKind kind,
                 HashingOut& out) {
  // The caller has matched this length with the manifest's record size, and the plan lets only
  // whole records through, so the steps end exactly at the run's end.
  const auto size = static_cast<std::uint64_t>(RecordLength(kind));
  std::string record;
  for (std::uint64_t at = run.offset; at < run.offset + run.length; at += size) {
    if (!now.ReadAt(at, size, record)) return false;
    // Record numbers start at 1: offset 1024 with records of 512 bytes is record 3. The line count
    // is 0 because the kinds that get here are not board lists.
    EraseRecord(kind, static_cast<std::int64_t>(at / size) + 1, 0, record);
    if (!out.Write(record)) return false;
  }
  return true;
}

bool WriteWithoutAppend(const FileReader& now, const std::vector<RunUndo>& plan,
                        std::optional<DatabaseKind> kind, HashingOut& out) {
  // `at` is the first byte of the current file not yet dealt with. Each step copies the gap before
  // its run, then writes the run erased or leaves it out; the bytes after the last run follow at
  // the end.
  std::uint64_t at = 0;
  for (const RunUndo& step : plan) {
    if (!CopyRange(now, at, step.run.offset, out)) return false;
    if (step.erase && !WriteErased(now, step.run, *kind, out)) return false;
    at = step.run.offset + step.run.length;
  }
  return CopyRange(now, at, now.length(), out);
}

std::string NotWritten(const std::string& file, const std::string& refusal) {
  return file + " nicht geschrieben" + (refusal.empty() ? "" : ": " + refusal);
}

FileUndoResult Refused(std::string why) {
  FileUndoResult result;
  result.notice = std::move(why);
  return result;
}

}  // namespace

bool IsFileOperation(std::string_view manifest) {
  FileManifest parsed;
  return ParseFileManifest(manifest, parsed);
}

FileUndoResult UndoFileOperation(const std::string& file, const UndoEntry& entry) {
  FileManifest m;
  // The name inside the manifest must match the entry's, so one file's manifest is not applied to
  // another.
  if (!ParseFileManifest(entry.manifest, m) || m.file != entry.database)
    return Refused("Manifest der Version unlesbar");
  const bool append = m.operation == FileOperation::kAppend;
  // An append is undone from the current file alone; the other operations need the version they
  // replaced.
  if (!append && entry.versionName.empty()) return Refused("Version nicht lesbar");
  std::optional<DatabaseKind> kind = RecordKindOfStoreName(entry.database);
  // With a record size other than the kind's own, erasing would hit the wrong bytes. Without a
  // kind the append can still be cut off at the end, but not erased in place.
  if (kind && static_cast<std::uint64_t>(RecordLength(*kind)) != m.recordSize) kind.reset();
  FileVersion version;
  version.Prepare(DirectoryPart(file), entry.database, file);
  for (int attempt = 0; attempt < kUndoAttempts; ++attempt) {
    // Stamped before the first read, so a write at any point after it shows up in the comparison
    // at the commit.
    const std::optional<FileStamp> before = SettledStampOf(file);
    FileReader now;
    if (!before || !now.Open(file)) return Refused(file + " nicht lesbar");
    // A sort and a taking back are undone only on the very file they left.
    const bool unchanged = append
                               ? std::all_of(m.written.begin(), m.written.end(),
                                             [&](const WrittenBytes& w) { return Holds(now, w); })
                               : now.length() == m.written[0].length && Holds(now, m.written[0]);
    if (!unchanged) return Refused(std::string(kChangedSince));
    std::optional<std::vector<RunUndo>> plan;
    if (append) {
      // Planned afresh in each attempt, as records added since the last one can turn a run to be
      // cut into one to be erased.
      plan = PlanAppendUndo(m, now.length(), kind);
      if (!plan) return Refused(std::string("angehängte Bytes sind keine ganzen Datensätze"_cp));
    }
    FileReader old;
    if (!append && !old.Open(entry.versionName)) return Refused("Version nicht lesbar");
    ReplacingWriter writer;
    HashingOut out(writer);
    std::string refusal;
    const bool written =
        writer.Open(file, FileRole::kMailbox, {}, &refusal) &&
        (append ? WriteWithoutAppend(now, *plan, kind, out) : CopyRange(old, 0, old.length(), out));
    if (!written) return Refused(NotWritten(file, refusal));
    // Describes the file just written as one run from offset 0, the form the parser demands of a
    // taking back, so this undo can be undone in turn.
    FileManifest undone;
    undone.operation = FileOperation::kTakenBack;
    undone.undid = m.operation;
    undone.when = SystemClock().Now();
    undone.file = entry.database;
    undone.written = {out.whole()};
    writer.KeepVersion(version.Start(FormatFileManifest(undone)));
    bool changed = false;
    const bool replaced = writer.Commit([&] {
      // Records why the commit was declined: a changed file is worth another attempt, while any
      // other failure ends the undo below.
      changed = version.StampForLastLook() != before;
      return !changed;
    });
    const std::string notice = version.Finish();
    if (replaced) {
      FileUndoResult result;
      result.done = true;
      result.notice = notice;
      return result;
    }
    if (!changed) return Refused(NotWritten(file, refusal));
  }
  return Refused(file + std::string(" ändert sich laufend"_cp));
}

}  // namespace dk
