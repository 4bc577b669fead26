#include "tools/text_sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dos_file.h"
#include "platform/file_stamp.h"
#include "platform/stream_file.h"
#include "tools/folded_compare.h"
#include "tools/sort_temp.h"

namespace dk {

namespace {

constexpr std::size_t kBlockSize = 1 << 20;

bool WriteBlock(OutputFile& output, std::string& block) {
  const bool ok = output.Write(block);
  block.clear();
  return ok;
}

struct Line {
  std::uint64_t key;
  std::string_view text;
};

constexpr char kEndOfFile = '\x1A';

// The position of the next `c` from `from` on, or the size of the text.
std::size_t Next(std::string_view text, std::size_t from, char c) {
  const void* at = std::memchr(text.data() + from, c, text.size() - from);
  return at ? static_cast<const char*>(at) - text.data() : text.size();
}

// Calls `each` with every line, its line end not included. The next CR and the next LF are
// each looked for once, so a text of many lone CRs or LFs costs no more than one of lines.
template <typename Each>
void ForEachLine(std::string_view text, Each each) {
  std::size_t start = 0;
  std::size_t cr = Next(text, 0, '\r');
  std::size_t lf = Next(text, 0, '\n');
  while (start < text.size()) {
    if (cr < start) cr = Next(text, start, '\r');
    if (lf < start) lf = Next(text, start, '\n');
    const std::size_t end = std::min(cr, lf);
    each(text.substr(start, end - start));
    start = end + 1;
    if (end == cr && lf == end + 1) ++start;
  }
}

// Whether the sorted lines, each with `lineEnd`, then the text from `endMark` on, are the
// text itself.
bool WrittenAlike(std::string_view text, const std::vector<std::string_view>& sorted,
                  std::string_view lineEnd, std::size_t endMark) {
  std::size_t at = 0;
  for (std::string_view line : sorted) {
    if (text.substr(at, line.size()) != line) return false;
    at += line.size();
    if (text.substr(at, lineEnd.size()) != lineEnd) return false;
    at += lineEnd.size();
  }
  return at == endMark;
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

std::string_view LineEndOf(std::string_view text) {
  const bool lineFeeds = text.find('\n') != std::string_view::npos;
  return lineFeeds && text.find('\r') == std::string_view::npos ? "\n" : "\r\n";
}

std::size_t EndMarkStart(std::string_view text) {
  std::string_view last = text;
  if (last.ends_with("\r\n")) {
    last.remove_suffix(2);
  } else if (last.ends_with('\r') || last.ends_with('\n')) {
    last.remove_suffix(1);
  }
  if (!last.ends_with(kEndOfFile)) return text.size();
  const std::size_t at = last.size() - 1;
  const bool startsALine = at == 0 || text[at - 1] == '\r' || text[at - 1] == '\n';
  return startsALine ? at : text.size();
}

std::vector<std::string_view> SortLines(std::string_view text) {
  std::vector<Line> lines;
  ForEachLine(text, [&](std::string_view line) { lines.push_back({FoldedKey(line), line}); });
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    if (a.key != b.key) return a.key < b.key;
    return CompareFolded(a.text, b.text) < 0;
  });
  std::vector<std::string_view> sorted;
  sorted.reserve(lines.size());
  for (const Line& line : lines) sorted.push_back(line.text);
  return sorted;
}

bool SortTextFile(std::string_view name, std::string* err, SortVersion* version) {
  std::string text;
  const std::optional<FileStamp> asRead = SettledStampOf(name);
  if (!FileExists(name, err) || !ReadWholeFile(name, text, FileRole::kMailbox, err)) return false;
  const std::string_view all = text;
  const std::string_view lineEnd = LineEndOf(all);
  const std::size_t endMark = EndMarkStart(all);
  const std::vector<std::string_view> sorted = SortLines(all.substr(0, endMark));
  // A sorted file stays as it is: a replace would only open a window in which a write of
  // the mailbox could be lost.
  if (WrittenAlike(all, sorted, lineEnd, endMark)) return true;
  OutputFile output;
  if (!output.Create(kSortTempName, err)) return false;
  // Gathered into blocks: a million lines are a million small writes otherwise.
  std::string block;
  for (std::string_view line : sorted) {
    block.append(line).append(lineEnd);
    if (block.size() >= kBlockSize && !WriteBlock(output, block)) return false;
  }
  block.append(all.substr(endMark));
  return WriteBlock(output, block) && PutSortTempInPlace(output, name, asRead, err, version, 0);
}

}  // namespace dk
