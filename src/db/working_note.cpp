/*
 * Keeps a note of fixed 64-byte text lines beside a working copy and reads it back after the copy
 * was left behind. Start writes the four head lines and reopens the file by records, while Resume
 * goes on after the entries already there; one of them must succeed before SetBase or Add. Add
 * appends one entry per call at `next_`. ReadWorkingNote checks the head against the copy, then
 * collects the entries. Writing and reading share the same line builders, so a change of format in
 * them changes what is accepted.
 */
#include "db/working_note.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "platform/stream_file.h"

namespace dk {

namespace {

constexpr int kNoteRecord = 64;
constexpr std::int64_t kHeadRecords = 4;
constexpr std::int64_t kRun = 1024;
constexpr std::string_view kKind = "DKNOTE 1";

// Pads to 63 characters and adds the LF. A longer text would be cut without notice; the longest
// lines here, a tag and three numbers, have 52 characters.
std::string Line(std::string text) {
  text.resize(kNoteRecord - 1, ' ');
  return text + '\n';
}

// The fixed width of 16 digits keeps every number in its place and lets ReadNumbers compare lines
// byte for byte.
std::string Hex(std::uint64_t value) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016" PRIx64, value);
  return digits;
}

// Negative values go out as their unsigned bit pattern, -1 as sixteen `f`, and ReadHead casts the
// times back.
std::string Hex(std::int64_t value) {
  return Hex(static_cast<std::uint64_t>(value));
}

std::string CopyLine(const NoteHead& head) {
  return Line("C " + Hex(head.copy.device) + " " + Hex(head.copy.inode) + " " +
              Hex(head.copiedLength));
}

std::string BaseLine(const std::optional<FileStamp>& base) {
  if (!base) return Line("B -");
  return Line("B " + Hex(base->device) + " " + Hex(base->inode) + " " + Hex(base->size));
}

std::string TimesLine(const std::optional<FileStamp>& base) {
  if (!base) return Line("T -");
  return Line("T " + Hex(base->modifiedNs) + " " + Hex(base->changedNs));
}

std::string EntryLine(std::int64_t n, const WrittenRecord& old) {
  return Line("R " + Hex(n) + " " + Hex(old.oldHash) + " " + Hex(old.oldKeyHash));
}

// The numbers of a line of the note, read back; a line is taken only when writing the
// numbers read gives it again, byte for byte.
bool ReadNumbers(std::string_view line, char tag, std::uint64_t (&numbers)[3], int count) {
  // The scan skips the tag and would accept short or unpadded numbers; the comparison at the end
  // catches both. With a count of 2 the third number stays unset.
  const std::string text(line);
  int read = 0;
  if (count == 2) {
    read = std::sscanf(text.c_str(), "%*c %16" SCNx64 " %16" SCNx64, &numbers[0], &numbers[1]);
  } else {
    read = std::sscanf(text.c_str(), "%*c %16" SCNx64 " %16" SCNx64 " %16" SCNx64, &numbers[0],
                       &numbers[1], &numbers[2]);
  }
  if (read != count) return false;
  std::string again = std::string(1, tag);
  for (int i = 0; i < count; ++i) again += " " + Hex(numbers[i]);
  return Line(again) == line;
}

// `head` must hold all four head lines. The base is absent only when both its lines say so; one
// dash beside one line of numbers refuses the head.
std::optional<NoteHead> ReadHead(std::string_view head) {
  const auto line = [&](int i) {
    return head.substr(static_cast<std::size_t>(i) * kNoteRecord, kNoteRecord);
  };
  if (line(0) != Line(std::string(kKind))) return std::nullopt;
  std::uint64_t copy[3];
  if (!ReadNumbers(line(1), 'C', copy, 3)) return std::nullopt;
  NoteHead result;
  result.copy.device = copy[0];
  result.copy.inode = copy[1];
  result.copiedLength = copy[2];
  if (line(2) == Line("B -") && line(3) == Line("T -")) return result;
  std::uint64_t base[3];
  std::uint64_t times[3];
  if (!ReadNumbers(line(2), 'B', base, 3) || !ReadNumbers(line(3), 'T', times, 2)) {
    return std::nullopt;
  }
  result.base = FileStamp{base[0], base[1], base[2], static_cast<std::int64_t>(times[0]),
                          static_cast<std::int64_t>(times[1])};
  return result;
}

}  // namespace

std::string WorkingNoteName(std::string_view workingCopy) {
  const std::size_t dot = workingCopy.rfind('.');
  const std::size_t slash = workingCopy.find_last_of("\\/");
  const bool hasExtension =
      dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  return std::string(workingCopy.substr(0, hasExtension ? dot : workingCopy.size())) + ".dkn";
}

bool WorkingNote::Start(std::string_view noteName, const NoteHead& head, std::string* err) {
  Close();
  OutputFile out;
  const bool written = out.Create(noteName, err) &&
                       out.Write(Line(std::string(kKind)) + CopyLine(head) + BaseLine(head.base) +
                                 TimesLine(head.base)) &&
                       out.Finish(false);
  if (!written) {
    out.Close();
    return false;
  }
  // Record numbers start at 1 and the head takes 1 to 4, so the first entry is record 5.
  next_ = kHeadRecords + 1;
  return file_.Open(noteName, kNoteRecord, true, err) && file_.Count() == kHeadRecords;
}

bool WorkingNote::Resume(std::string_view noteName, std::string* err) {
  Close();
  if (!file_.Open(noteName, kNoteRecord, true, err)) return false;
  // A partial entry at the end is written over by the next one.
  next_ = file_.Count() + 1;
  // Fewer than four whole records cannot hold a head. What the head says is not checked here but
  // in ReadWorkingNote.
  return next_ > kHeadRecords;
}

bool WorkingNote::SetBase(const FileStamp& base) {
  return file_.Write(3, BaseLine(base)) && file_.Write(4, TimesLine(base));
}

// `next_` advances only after a successful write, so an entry that failed is written over by the
// next one.
bool WorkingNote::Add(std::int64_t n, const WrittenRecord& old) {
  if (!file_.Write(next_, EntryLine(n, old))) return false;
  ++next_;
  return true;
}

std::optional<LeftNote> ReadWorkingNote(std::string_view noteName, const FileStamp& copy) {
  RecordFile file;
  if (IsSymbolicLink(noteName) || !file.Open(noteName, kNoteRecord, false)) return std::nullopt;
  const std::int64_t count = file.Count();
  std::string bytes;
  if (count < kHeadRecords || !file.ReadRun(1, kHeadRecords, bytes)) return std::nullopt;
  LeftNote note;
  const std::optional<NoteHead> head = ReadHead(bytes);
  // Only device and inode tell whether the note belongs to this copy; its size and times are not
  // compared.
  if (!head || head->copy.device != copy.device || head->copy.inode != copy.inode) {
    return std::nullopt;
  }
  note.head = *head;
  for (std::int64_t first = kHeadRecords + 1; first <= count; first += kRun) {
    // With 1500 records in the note the runs are 5 to 1028 and 1029 to 1500.
    const std::int64_t run = std::min(kRun, count - first + 1);
    if (!file.ReadRun(first, run, bytes)) return std::nullopt;
    for (std::int64_t i = 0; i < run; ++i) {
      std::uint64_t entry[3];
      const std::string_view line =
          std::string_view(bytes).substr(static_cast<std::size_t>(i) * kNoteRecord, kNoteRecord);
      // One damaged entry refuses the whole note, so the caller does not get an incomplete list of
      // writes.
      if (!ReadNumbers(line, 'R', entry, 3) || entry[0] < 1) return std::nullopt;
      note.writes.Note(static_cast<std::int64_t>(entry[0]), WrittenRecord{entry[1], entry[2]});
    }
  }
  return note;
}

}  // namespace dk
