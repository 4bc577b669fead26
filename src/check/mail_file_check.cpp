/*
 * Compares a mail file with its list row and reports each mismatch as a finding that ends with the
 * row's number. CheckMailFile reads the first block, SplitFirstOfFour cuts the header line from
 * it, and ReadHeaderWords picks out sender and BID. A failed step adds its finding and returns, so
 * the words are compared only once both were found.
 */
#include "check/mail_file_check.h"

#include "platform/cp437.h"

namespace dk {

namespace {

// The four header lines nearly always lie in the first block.
constexpr std::size_t kHeadBlock = 4096;

std::string WordAt(std::string_view text, std::size_t from) {
  const std::size_t end = text.find(' ', from);
  return std::string(text.substr(from, end == std::string_view::npos ? text.npos : end - from));
}

// The first line without its line end, and whether three more lines follow it. Lines end
// at LF, as the save counts them.
bool SplitFirstOfFour(std::string_view data, std::string_view& first) {
  std::size_t pos = 0;
  for (int line = 0; line < 4; ++line) {
    // A fourth line needs at least one byte but no line end: "a\nb\nc\nd" passes, while
    // "a\nb\nc\n" stops here with pos 6 at the end.
    if (pos >= data.size()) return false;
    std::size_t end = data.find('\n', pos);
    end = end == std::string_view::npos ? data.size() : end + 1;
    if (line == 0) first = data.substr(0, end);
    pos = end;
  }
  while (!first.empty() && (first.back() == '\n' || first.back() == '\r')) first.remove_suffix(1);
  return true;
}

std::string LineOfList(std::int64_t line) {
  return " (Zeile " + std::to_string(line) + " der LIST.QDV)";
}

}  // namespace

bool ReadHeaderWords(std::string_view headerLine, HeaderWords& words) {
  const std::size_t from = headerLine.find(" < ");
  if (from == std::string_view::npos) return false;
  // The search starts behind the " < ", so a "$" earlier in the line does not count: "$1 < CALL
  // $42 x" gives CALL and 42.
  const std::size_t dollar = headerLine.find('$', from + 3);
  if (dollar == std::string_view::npos) return false;
  words.sender = WordAt(headerLine, from + 3);
  words.bid = WordAt(headerLine, dollar + 1);
  return true;
}

void CheckMailFile(const DirectoryFiles& board, std::size_t index, const std::string& fileName,
                   const RecordView& row, std::int64_t line, CheckReport& report) {
  std::string data;
  std::uint64_t length = 0;
  if (!board.ReadStart(index, kHeadBlock, data, length)) {
    report.Add(fileName, "Maildatei nicht lesbar" + LineOfList(line));
    return;
  }
  report.FileRead();
  std::string_view header;
  bool four = SplitFirstOfFour(data, header);
  // A block that already held the whole file is not read again, as the answer would stay the same.
  if (!four && data.size() < length) {
    // Header lines longer than the first block: the whole file decides.
    if (!board.ReadWhole(index, data)) {
      report.Add(fileName, "Maildatei nicht lesbar" + LineOfList(line));
      return;
    }
    // The header is a view into data, which was just refilled, so it must be cut anew.
    four = SplitFirstOfFour(data, header);
  }
  if (!four) {
    report.Add(fileName, "Maildatei hat weniger als vier Zeilen" + LineOfList(line));
    return;
  }
  HeaderWords words;
  if (!ReadHeaderWords(header, words)) {
    report.Add(fileName, "Kopfzeile ohne Absender und BID" + LineOfList(line));
    return;
  }
  if (words.sender != row.callText)
    report.Add(fileName, "Absender " + words.sender + " in der Kopfzeile, " + row.callText +
                             " in der Liste" + LineOfList(line));
  if (words.bid != row.bidText)
    report.Add(fileName, "BID " + words.bid + " in der Kopfzeile, " + row.bidText +
                             " in der Liste" + LineOfList(line));
}

}  // namespace dk
