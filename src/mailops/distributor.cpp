#include "mailops/distributor.h"

#include <string>

#include "text/callsign.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

bool StartsBlock(const std::string& line) {
  std::string firstWord = line.substr(0, line.find(' '));
  return ClassifyCallsign(firstWord) > 0;  // works on its own copy: it upper-cases
}

// The pieces between single blanks; two blanks in a row hold an empty word.
bool HasWord(std::string_view line, std::string_view name) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = line.find(' ', start);
    if (line.substr(start, blank == std::string_view::npos ? blank : blank - start) == name)
      return true;
    if (blank == std::string_view::npos) return false;
    start = blank + 1;
  }
}

}  // namespace

bool IsDistributor(TextInput& definitions, std::string_view name) {
  bool inBlock = false;
  bool foundInBlock = false;
  bool found = false;
  std::string line;
  while (!definitions.AtEnd()) {
    ReadTextLine(definitions, line);
    if (StartsBlock(line)) {
      inBlock = true;
      foundInBlock = line == name;
    } else if (inBlock && !foundInBlock) {
      foundInBlock = HasWord(line, name);
    }
    found = found || foundInBlock;
  }
  return found;
}

}  // namespace dk
