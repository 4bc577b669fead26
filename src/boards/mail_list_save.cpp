#include "boards/mail_list_save.h"

#include <algorithm>

#include "db/record_layout.h"
#include "platform/dos_file.h"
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

// Header line and title line made anew, lines 2 and 3 as they stand.
std::string NewHead(std::string_view record, const RecordView& view,
                    const std::string_view (&lines)[4]) {
  std::string head = MailHeaderLine(record) + "\r\n";
  head += lines[1];
  head += lines[2];
  head += MailTitleLine(view) + "\r\n";
  return head;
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
  // A name from the list leads only to a file of this board.
  if (!IsPlainName(view.fileNameText)) return true;
  const std::string fileName = boardDirectory + "\\" + view.fileNameText;
  std::string data;
  std::uint64_t length = 0;
  if (!ReadFileStart(fileName, kHeadBlock, data, length)) return true;
  std::string_view lines[4];
  std::size_t consumed = 0;
  const bool fits =
      SplitHead(data, lines, consumed) && (data.size() == length || lines[3].back() == '\n');
  if (!fits) {
    if (data.size() == length) return true;  // fewer than four lines
    if (!ReadWholeFile(fileName, data)) return false;
    if (!SplitHead(data, lines, consumed)) return true;
  }
  const std::string head = NewHead(record, view, lines);
  if (std::string_view(data).substr(0, consumed) == head) return true;
  if (data.size() != length && !ReadWholeFile(fileName, data)) return false;
  return ReplaceFile(fileName, head + data.substr(consumed));
}

bool SaveMailList(BrowserState& state) {
  const BoardLevel& level = state.board;
  // A group or an empty user directory has no list; saving must not make one up.
  if (!level.listSeen) return true;
  const Database& db = state.db;
  const std::int64_t first = level.lineCount + 1;
  const std::int64_t count = std::max<std::int64_t>(0, db.recordCount - level.lineCount);
  // All mail rows in one read; a list is never written from rows that could not be read.
  std::string rows;
  if (!db.file.ReadRun(first, count, rows)) return false;
  const std::size_t length = list_record::kLength;
  std::string list;
  list.reserve(rows.size());
  for (std::size_t at = 0; at < rows.size(); at += length) {
    list.append(rows, at, list_record::kTextLength);
    list += "\r\n";
  }
  if (!ReplaceFile(level.scanRoot + "\\LIST.QDV", list)) return false;

  bool ok = true;
  RecordView view;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::string_view record = std::string_view(rows).substr(i * length, length);
    DecodeRecord(db.kind, record, first + i, state.listContext(), {}, view);
    ok = RewriteMailHeader(level.scanRoot, record, view) && ok;
  }
  return ok;
}

}  // namespace dk
