#include "text/text_helpers.h"

#include <algorithm>
#include <cstring>

namespace dk {

void TrimField(std::string& text) {
  text = std::string(TrimmedView(text));
}

std::string Trimmed(std::string_view text) {
  return std::string(TrimmedView(text));
}

namespace {

// Position of the first `c` in data[from, to), or `to` when there is none.
std::size_t FindIn(const std::string& data, char c, std::size_t from, std::size_t to) {
  const void* hit = std::memchr(data.data() + from, c, to - from);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data.data()) : to;
}

}  // namespace

void ReadTextLine(TextInput& file, std::string& line) {
  line.clear();
  const std::string& data = file.data;
  const std::size_t end = data.size();
  // Ordinary characters go over in runs between the characters that need a look. Each of
  // those is searched for once per stretch, so a long file reads in linear time.
  std::size_t cr = FindIn(data, '\r', file.pos, end);
  std::size_t nul = FindIn(data, '\0', file.pos, cr);
  bool afterLineFeed = false;
  while (file.pos < end) {
    if (file.pos > cr) {
      cr = FindIn(data, '\r', file.pos, end);
      nul = FindIn(data, '\0', file.pos, cr);
    } else if (file.pos > nul) {
      nul = FindIn(data, '\0', file.pos, cr);
    }
    const std::size_t special = FindIn(data, '\n', file.pos, std::min(cr, nul));
    if (special > file.pos) {
      line.append(data, file.pos, special - file.pos);
      file.pos = special;
      afterLineFeed = false;
      continue;
    }
    char c = data[file.pos++];
    if (c == '\r' && !afterLineFeed) {
      if (file.pos < end && data[file.pos] == '\n') ++file.pos;
      return;
    }
    if (c == '\0') continue;
    line += c;
    afterLineFeed = c == '\n';
  }
}

void SplitAtFirst(std::string& text, std::string& rest, char separator) {
  std::size_t p = text.find(separator);
  if (p == std::string::npos) {
    rest.clear();
    return;
  }
  rest = text.substr(p + 1);
  text.resize(p);
}

void CutAtLast(std::string& text, char c) {
  std::size_t p = text.rfind(c);
  if (p == std::string::npos) {
    text.clear();
  } else {
    text.resize(p);
  }
}

}  // namespace dk
