/*
 * Cuts strings in place and reads lines out of data held in memory, where `file.pos` carries the
 * position from one call to the next.
 */
#include "ui/text_helpers.h"

namespace dk {

void TrimField(std::string& text) {
  const std::size_t length = text.size();
  if (length == 0) return;
  std::size_t first = text.find_first_not_of(std::string_view(" \0", 2));
  if (first == std::string::npos) first = 0;
  std::size_t end;  // one past the last character kept
  std::size_t nul = text.find('\0');
  if (nul != std::string::npos) {
    // Blanks right before the NUL stay: "  AB \0x" gives "AB ". A NUL at the very start makes
    // `end` 0, which empties the text.
    end = nul;
  } else {
    std::size_t last = text.find_last_not_of(' ');
    end = last == std::string::npos ? length : last + 1;
  }
  if (end == 0 || end <= first) {
    text.clear();
  } else {
    text = text.substr(first, end - first);
  }
}

std::string Trimmed(std::string_view text) {
  std::string t(text);
  TrimField(t);
  return t;
}

void ReadTextLine(TextInput& file, std::string& line) {
  // An empty line and the end of the data both give an empty string; `file.pos` before the call
  // tells them apart.
  line.clear();
  const std::string& data = file.data;
  bool afterLineFeed = false;
  while (file.pos < data.size()) {
    // Ordinary characters go over in runs: long files are read a line at a time.
    std::size_t special = file.pos;
    while (special < data.size() && data[special] != '\r' && data[special] != '\n' &&
           data[special] != '\0')
      ++special;
    if (special > file.pos) {
      line.append(data, file.pos, special - file.pos);
      file.pos = special;
      afterLineFeed = false;
      continue;
    }
    char c = data[file.pos++];
    if (c == '\r' && !afterLineFeed) {
      if (file.pos < data.size() && data[file.pos] == '\n') ++file.pos;
      return;
    }
    // The flag outlasts a NUL, so in LF, NUL, CR the CR still stays in the line.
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
  // Copied before the cut below, which would lose it.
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
