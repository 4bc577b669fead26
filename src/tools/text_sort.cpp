#include "tools/text_sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dos_file.h"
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

template <typename Each>
void ForEachLine(std::string_view text, Each each) {
  std::size_t start = 0;
  while (start < text.size()) {
    const void* cr = std::memchr(text.data() + start, '\r', text.size() - start);
    const std::size_t end = cr ? static_cast<const char*>(cr) - text.data() : text.size();
    each(text.substr(start, end - start));
    start = end + 1;
    if (start < text.size() && text[start] == '\n') ++start;
  }
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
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

bool SortTextFile(std::string_view name) {
  std::string text;
  if (!FileExists(name) || !ReadWholeFile(name, text)) return false;
  OutputFile output;
  if (!output.Create(kSortTempName)) return false;
  // Gathered into blocks: a million lines are a million small writes otherwise.
  std::string block;
  for (std::string_view line : SortLines(text)) {
    block.append(line).append("\r\n");
    if (block.size() >= kBlockSize && !WriteBlock(output, block)) return false;
  }
  return WriteBlock(output, block) && PutSortTempInPlace(output, name);
}

}  // namespace dk
