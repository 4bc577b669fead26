/*
 * Turns the record changes of one operation into manifest text and back, finds those changes by
 * comparing two states of a file, and takes them back. CollectRecordChanges yields the numbers and
 * hashes that FormatManifest writes out and ParseManifest reads again. PlanRecordUndo then sorts
 * the records by comparing the present file with the kept version and the hashes, and
 * WriteUndoneRecords follows that plan while it copies the file. Record numbers count from 1 and
 * must rise, as the copying goes through the file once.
 */
#include "db/undo_manifest.h"

#include <algorithm>
#include <cstdio>

#include "db/manifest_time.h"
#include "platform/cp437.h"

namespace dk {

namespace {

constexpr std::string_view kSaveWord = "F10";
constexpr std::string_view kUndoWord = "undo";
constexpr std::string_view kEraseWord = "erase";

// ParseManifest compares whole lines with these same words spelled out, so a word changed here
// must change there too, or manifests no longer read back.
std::string_view OperationWord(RecordOperation operation) {
  switch (operation) {
    case RecordOperation::kSave:
      return kSaveWord;
    case RecordOperation::kUndo:
      return kUndoWord;
    case RecordOperation::kErase:
      return kEraseWord;
  }
  return kSaveWord;
}
constexpr std::size_t kRunBytes = 1u << 20;

// Record 3 of 100 bytes starts at 200. Both factors are widened to 64 bits before the
// multiplication, so the offset in a large file does not overflow an int. `n` must be at least 1.
std::uint64_t Offset(std::int64_t n, int length) {
  return static_cast<std::uint64_t>(n - 1) * static_cast<std::uint64_t>(length);
}

bool ReadRecord(const ByteSource& file, std::int64_t n, int length, std::string& record) {
  return file.ReadAt(Offset(n, length), static_cast<std::size_t>(length), record);
}

// Tells a full record from a short one; callers check this apart from the result of the read
// itself.
bool Whole(const std::string& record, int length) {
  return record.size() == static_cast<std::size_t>(length);
}

// A key that starts with NUL counts as empty, whatever bytes follow it.
bool KeyEmpty(DatabaseKind kind, std::string_view record) {
  const std::string_view key = RecordKey(kind, record);
  return key.empty() || key[0] == '\0';
}

std::string Counted(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

std::size_t RecordManifest::Erased() const {
  return static_cast<std::size_t>(std::count_if(changes.begin(), changes.end(),
                                                [](const RecordChange& c) { return c.erased; }));
}

// The `end` line goes last, so that ParseManifest can tell a text that was cut short.
std::string FormatManifest(const RecordManifest& m) {
  char line[96];
  std::string text = "operation " + std::string(OperationWord(m.operation)) + "\n";
  text += ManifestTimeLine(m.when);
  text += "file " + m.file + "\n";
  text += "record-length " + std::to_string(m.recordLength) + "\n";
  for (const RecordChange& c : m.changes) {
    // With a number of 20 characters and 16 hash digits the line has 47 characters, well within
    // the buffer.
    std::snprintf(line, sizeof line, "record %lld %016llx %c\n", static_cast<long long>(c.number),
                  static_cast<unsigned long long>(c.writtenHash), c.erased ? 'e' : 'c');
    text += line;
  }
  text += "end\n";
  return text;
}

// Takes each line by its form, and a line that fits no branch refuses the whole text. `m` is reset
// first and filled line by line, so after a false result it may be half filled.
bool ParseManifest(std::string_view text, RecordManifest& m) {
  m = RecordManifest{};
  bool ended = false;
  bool timed = false;
  bool named = false;
  std::size_t at = 0;
  while (at < text.size() && !ended) {
    const std::size_t eol = text.find('\n', at);
    if (eol == std::string_view::npos) return false;
    const std::string line(text.substr(at, eol - at));
    at = eol + 1;
    char word[16] = {};
    long long number = 0;
    unsigned long long hash = 0;
    char flag = 0;
    if (line == "end") {
      ended = true;
    } else if (line == "operation F10") {
      m.operation = RecordOperation::kSave;
    } else if (line == "operation undo") {
      m.operation = RecordOperation::kUndo;
    } else if (line == "operation erase") {
      m.operation = RecordOperation::kErase;
    } else if (ParseManifestTimeLine(line, m.when)) {
      timed = true;
    } else if (line.starts_with("file ") && line.size() > 5) {
      m.file = line.substr(5);
      named = true;
    } else if (std::sscanf(line.c_str(), "record-length %d", &m.recordLength) == 1) {
    } else if (std::sscanf(line.c_str(), "record %lld %llx %c", &number, &hash, &flag) == 3 &&
               number > 0 && (flag == 'e' || flag == 'c')) {
      // Numbers must rise strictly: after record 7, a second 7 or a 5 is refused.
      if (!m.changes.empty() && m.changes.back().number >= number) return false;
      m.changes.push_back({number, hash, flag == 'e'});
    } else if (std::sscanf(line.c_str(), "%15s", word) != 1) {
      return false;
    } else {
      return false;
    }
  }
  // The reset left the record length at 0, so a text without that line fails here too. Later code
  // divides by the length.
  return ended && timed && named && m.recordLength > 0;
}

// 40 changes of which 37 erased records give 3 changed and 37 deleted. An undo reports its total
// alone, since WriteUndoneRecords marks none of its records as erased.
std::string ManifestSummary(const RecordManifest& m) {
  const std::size_t erased = m.Erased();
  const std::size_t changed = m.changes.size() - erased;
  if (m.operation == RecordOperation::kUndo)
    return std::string("Zurücknahme: "_cp) +
           Counted(m.changes.size(), "Datensatz", "Datensätze"_cp) +
           std::string(" zurückgesetzt"_cp);
  if (m.operation == RecordOperation::kErase)
    return "erase: " + Counted(erased, "Datensatz", "Datensätze"_cp) + std::string(" gelöscht"_cp);
  std::string summary =
      "F10: " + Counted(changed, "Datensatz", "Datensätze"_cp) + std::string(" geändert"_cp);
  if (erased > 0) summary += ", " + std::to_string(erased) + std::string(" gelöscht"_cp);
  return summary;
}

std::string ManifestTime(const RecordManifest& m) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", m.when.day, m.when.month,
                m.when.year, m.when.hour, m.when.minute, m.when.second);
  return text;
}

bool CollectRecordChanges(DatabaseKind kind, int recordLength,
                          const std::vector<std::int64_t>& candidates, const ByteSource& old,
                          const ByteSource& written, std::vector<RecordChange>& changes) {
  changes.clear();
  const auto length = static_cast<std::size_t>(recordLength);
  // At least one record goes into a run, even if a single record is longer than kRunBytes.
  // `recordLength` must be above 0 here.
  const std::size_t most = std::max<std::size_t>(kRunBytes / length, 1);
  std::string before;
  std::string after;
  // Runs of neighbouring records are read in one piece: a mass erase writes thousands.
  for (std::size_t first = 0; first < candidates.size();) {
    std::size_t end = first + 1;
    // Candidates 5, 6, 7 and 12 make two runs, 5 to 7 and 12 alone.
    while (end < candidates.size() && end - first < most &&
           candidates[end] == candidates[end - 1] + 1)
      ++end;
    const std::size_t size = (end - first) * length;
    const std::uint64_t at = Offset(candidates[first], recordLength);
    if (!old.ReadAt(at, size, before) || !written.ReadAt(at, size, after)) return false;
    for (std::size_t i = first; i < end; ++i) {
      const std::size_t offset = (i - first) * length;
      // A record past the old file's end is no change of a record the file had.
      if (offset + length > before.size() || offset + length > after.size()) break;
      const std::string_view was = std::string_view(before).substr(offset, length);
      const std::string_view now = std::string_view(after).substr(offset, length);
      if (was == now) continue;
      // A record whose key was already empty before counts as changed, not as erased.
      const bool erased = KeyEmpty(kind, now) && !KeyEmpty(kind, was);
      // The hash is of the new bytes: PlanRecordUndo later compares it with the file to see
      // whether the record is still as the operation left it.
      changes.push_back({candidates[i], HashBytes(now), erased});
    }
    first = end;
  }
  return true;
}

// Sorts each changed record into one of three lists. On a failure the lists hold only the records
// seen so far, so the outcome must be looked at first.
RecordUndoPlan PlanRecordUndo(const RecordManifest& m, const ByteSource& version,
                              const ByteSource& now) {
  RecordUndoPlan plan;
  std::string old;
  std::string current;
  for (const RecordChange& c : m.changes) {
    if (!ReadRecord(version, c.number, m.recordLength, old) ||
        !ReadRecord(now, c.number, m.recordLength, current)) {
      plan.outcome = UndoOutcome::kReadFailed;
      return plan;
    }
    if (!Whole(current, m.recordLength)) {
      plan.outcome = UndoOutcome::kShorter;
      return plan;
    }
    if (!Whole(old, m.recordLength)) {
      plan.outcome = UndoOutcome::kReadFailed;
      return plan;
    }
    // Equality with the old bytes is tested before the hash, so a record already back in its old
    // state is neither written again nor reported as a conflict.
    if (current == old) {
      plan.unchanged.push_back(c.number);
    } else if (HashBytes(current) == c.writtenHash) {
      plan.restore.push_back(c.number);
    } else {
      plan.conflicts.push_back(c.number);
    }
  }
  return plan;
}

// Copies `now` to `out` in chunks and puts the old bytes into each chunk before it is written.
// Conflicting and unchanged records pass through as they are. After a false result `out` may hold
// part of the file.
bool WriteUndoneRecords(const RecordManifest& m, const RecordUndoPlan& plan,
                        const ByteSource& version, const ByteSource& now, ByteSink& out,
                        std::vector<RecordChange>& undone) {
  undone.clear();
  const std::size_t length = static_cast<std::size_t>(m.recordLength);
  // A chunk is a whole number of records, so no record lies across two chunks: with 100 bytes a
  // record it is 10485 records, or 1048500 bytes.
  const std::size_t chunk = std::max<std::size_t>((1u << 20) / length, 1) * length;
  const std::uint64_t total = now.Length();
  auto next = plan.restore.begin();
  std::string bytes;
  std::string old;
  for (std::uint64_t offset = 0; offset < total; offset += chunk) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, total - offset));
    if (!now.ReadAt(offset, want, bytes) || bytes.size() != want) return false;
    // `next` only moves forward, which is why the restore list must be ascending.
    for (; next != plan.restore.end() && Offset(*next, m.recordLength) < offset + want; ++next) {
      if (!ReadRecord(version, *next, m.recordLength, old) || old.size() != length) return false;
      const auto at = static_cast<std::size_t>(Offset(*next, m.recordLength) - offset);
      // The last chunk may end in a partial record, which cannot take a whole old one.
      if (at + length > bytes.size()) return false;
      bytes.replace(at, length, old);
      undone.push_back({*next, HashBytes(old), false});
    }
    if (!out.Write(bytes)) return false;
  }
  // A record left over lies past the end of the file and was not restored, so the undo counts as
  // failed.
  return next == plan.restore.end();
}

}  // namespace dk
