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

struct Line {
  std::uint64_t key;
  std::string_view text;
};

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const void* cr = std::memchr(text.data() + start, '\r', text.size() - start);
    std::size_t end = cr ? static_cast<const char*>(cr) - text.data() : text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::vector<std::string_view> SortLines(std::string_view text) {
  std::vector<Line> lines;
  for (std::string_view line : SplitLines(text)) lines.push_back({FoldedKey(line), line});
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
  for (std::string_view line : SortLines(text)) {
    if (!output.Write(line) || !output.Write("\r\n")) return false;
  }
  return PutSortTempInPlace(output, name);
}

}  // namespace dk
