#include "boards/mail_list_save.h"

#include <algorithm>
#include <map>
#include <optional>

#include "db/mail_list_merge.h"
#include "db/record_layout.h"
#include "db/record_writes.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_stamp.h"
#include "ui/plain_name.h"
#include "ui/text_helpers.h"

namespace dk {

namespace {

// Mail headers are short: their four lines nearly always lie in the first block, so an
// unchanged mail costs one small read.
constexpr std::size_t kHeadBlock = 4096;

std::string TrimmedField(std::string_view record, FieldRange field) {
  return Trimmed(FieldBytes(record, field));
}

// A damaged list row may hold line ends inside its fields; written into a header line they
// would move every later line of the mail file, so they become blanks there.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

std::string BlankPadded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The first four lines of a mail file, each with its own line end, and how many bytes they
// take. False when the data holds fewer than four lines.
bool SplitHead(std::string_view data, std::string_view (&lines)[4], std::size_t& consumed) {
  std::size_t pos = 0;
  for (std::string_view& line : lines) {
    if (pos >= data.size()) return false;
    std::size_t end = data.find('\n', pos);
    end = end == std::string_view::npos ? data.size() : end + 1;
    line = data.substr(pos, end - pos);
    pos = end;
  }
  consumed = pos;
  return true;
}

// The title line of a mail file: the list's marks of 7plus and AutoBIN mails stay in the list.
std::string MailTitleLine(const RecordView& view) {
  const std::size_t mark = view.binaryKind == 1 ? 5 : view.binaryKind == 2 ? 6 : 0;
  return OneLine(view.titleText.substr(std::min(mark, view.titleText.size())));
}

// The list's title field holds the start of the mail's title: a title line that begins
// with the row's title stays whole, however long it is.
bool TitleLineMatches(std::string_view line, const RecordView& view) {
  const std::size_t mark = view.binaryKind == 1 ? 5 : view.binaryKind == 2 ? 6 : 0;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  const std::size_t shown = static_cast<std::size_t>(list_record::kTitle.width) - mark;
  return Trimmed(line.substr(0, shown)) == MailTitleLine(view);
}

// Header line made anew, lines 2 and 3 as they stand, the title line anew when it differs.
std::string NewHead(std::string_view record, const RecordView& view,
                    const std::string_view (&lines)[4]) {
  std::string head = MailHeaderLine(record) + "\r\n";
  head += lines[1];
  head += lines[2];
  if (TitleLineMatches(lines[3], view)) {
    head += lines[3];
  } else {
    head += MailTitleLine(view) + "\r\n";
  }
  return head;
}

std::string ListFromRows(std::string_view rows) {
  const std::size_t length = list_record::kLength;
  std::string list;
  list.reserve(rows.size());
  for (std::size_t at = 0; at < rows.size(); at += length) {
    list.append(rows, at, list_record::kTextLength);
    list += "\r\n";
  }
  return list;
}

constexpr int kMergeAttempts = 3;

// Puts the changed rows into LIST.QDV as the mailbox has it now, each by its mail file
// name; merged again when the list changes before the rename. `applied` gets the changed
// rows that went in.
bool MergeIntoList(const std::string& listName, const ChangedMailRows& changed,
                   std::vector<std::size_t>& applied, MailListSaveNote& note) {
  const std::vector<ChangedMailRow>& changes = changed.rows;
  note.merged = true;
  for (int attempt = 0; attempt < kMergeAttempts; ++attempt) {
    const std::optional<FileStamp> before = SettledStampOf(listName);
    std::string current;
    if (before && !ReadWholeFile(listName, current)) return false;
    const MailListMerge merge = MergeMailList(current, changes);
    note.lostRows = merge.lostRows;
    applied.clear();
    for (std::size_t k = 0; k < changes.size(); ++k) {
      const auto& lost = merge.lostChanges;
      if (std::find(lost.begin(), lost.end(), k) == lost.end()) {
        applied.push_back(changed.indexes[k]);
      }
    }
    // The mailbox purged the whole list: nothing of it is made up again.
    if (!before) return true;
    ReplacingWriter writer;
    bool moved = false;
    if (!writer.Open(listName) || !writer.Write(merge.list)) return false;
    if (writer.Commit([&] { return !(moved = StampOf(listName) != before); })) return true;
    if (!moved) return false;
  }
  return false;
}

}  // namespace

std::string MailHeaderLine(std::string_view record) {
  namespace f = list_record;
  std::string line = TrimmedField(record, f::kTo);
  line += " < " + TrimmedField(record, f::kFrom);
  line += " ~" + TrimmedField(record, f::kTildeField);
  line += " @" + BlankPadded(TrimmedField(record, f::kAtBbs), 25);
  line += "$" + TrimmedField(record, f::kBid);
  line += " #" + BlankPadded(TrimmedField(record, f::kAfterHash), 4);
  line += "%" + BlankPadded(TrimmedField(record, f::kAfterPercent), 6);
  line += "=" + BlankPadded(TrimmedField(record, f::kSize), 4);
  line += "|";
  line += FieldBytes(record, f::kMailType);
  line += FieldBytes(record, f::kFlags);
  return OneLine(line);
}

bool RewriteMailHeader(const std::string& boardDirectory, std::string_view record,
                       const RecordView& view) {
  // A name from the list leads only to a mail file of this board, never to its list.
  if (view.isMail != 1 || !IsPlainName(view.fileNameText) ||
      EqualNoCase(view.fileNameText, "LIST.QDV")) {
    return true;
  }
  const std::string fileName = boardDirectory + "\\" + view.fileNameText;
  std::string data;
  std::uint64_t length = 0;
  // Named by a row of the list: never read or replaced through a link in its place.
  constexpr FileRole kRole = FileRole::kNamedByContent;
  if (!ReadFileStart(fileName, kHeadBlock, data, length, kRole)) return true;
  std::string_view lines[4];
  std::size_t consumed = 0;
  const bool fits =
      SplitHead(data, lines, consumed) && (data.size() == length || lines[3].back() == '\n');
  if (!fits) {
    if (data.size() == length) return true;  // fewer than four lines
    if (!ReadWholeFile(fileName, data, kRole)) return false;
    if (!SplitHead(data, lines, consumed)) return true;
  }
  const std::string head = NewHead(record, view, lines);
  if (std::string_view(data).substr(0, consumed) == head) return true;
  if (data.size() != length && !ReadWholeFile(fileName, data, kRole)) return false;
  return ReplaceFile(fileName, head + data.substr(consumed), kRole);
}

bool SaveMailList(BrowserState& state, MailListSaveNote* note) {
  const BoardLevel& level = state.board;
  // A group or an empty user directory has no list; saving must not make one up.
  if (!level.listSeen()) return true;
  const Database& db = state.db;
  const std::int64_t first = level.lineCount() + 1;
  const std::int64_t count = std::max<std::int64_t>(0, db.recordCount - level.lineCount());
  // All mail rows in one read; a list is never written from rows that could not be read.
  std::string rows;
  if (!db.file.ReadRun(first, count, rows)) return false;
  const ChangedMailRows changed = FindChangedMailRows(db.writes, first, rows);
  const std::string listName = level.scanRoot() + "\\LIST.QDV";
  MailListSaveNote ownNote;
  MailListSaveNote& saved = note ? *note : ownNote;
  saved = {};
  std::vector<std::size_t> rewrite = changed.indexes;
  // The list as scanned, unchanged since: it is written from the rows as they stand.
  bool written = false;
  if (!level.listStamp() || StampOf(listName) == level.listStamp()) {
    ReplacingWriter writer;
    bool moved = false;
    if (!writer.Open(listName) || !writer.Write(ListFromRows(rows))) return false;
    written = writer.Commit(
        [&] { return !(moved = level.listStamp() && StampOf(listName) != level.listStamp()); });
    if (!written && !moved) return false;
  }
  if (!written && !MergeIntoList(listName, changed, rewrite, saved)) return false;

  bool ok = true;
  RecordView view;
  const std::size_t length = list_record::kLength;
  for (std::size_t i : rewrite) {
    const std::string_view record = std::string_view(rows).substr(i * length, length);
    DecodeRecord(db.kind, record, first + static_cast<std::int64_t>(i), state.listContext(), {},
                 view);
    ok = RewriteMailHeader(level.scanRoot(), record, view) && ok;
  }
  return ok;
}

}  // namespace dk
