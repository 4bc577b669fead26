/*
 * Checks the helpers that trim fields, split texts at a separator and read lines by the DOS rule.
 * The line reader is tested twice: on fixed examples, and on generated data against LinesOneByOne,
 * a simple second implementation of the same rule.
 */
#include "text/text_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dk {
namespace {

using namespace std::string_literals;

TEST(TrimField, Edges) {
  struct Case {
    std::string in, out;
  };
  // Blanks in front of a NUL fill stay, so "AB" with two blanks and two NULs keeps the blanks.
  // Without NULs the blanks go at both ends, but a text of blanks alone stays as it is.
  const std::vector<Case> cases = {
      {"", ""},           {"   ", "   "},  {"  AB ", "AB"}, {"AB  \0\0"s, "AB  "},
      {"\0AB"s, ""},      {" \0"s, " "},   {" \0A"s, ""},   {"A\0B"s, "A"},
      {" A B ", "A B"},   {"\0\0\0"s, ""}, {"ABC", "ABC"},  {"  AB\0 C"s, "AB"},
      {"  \0 \0"s, "  "}, {"  \0 B"s, ""},
  };
  for (const auto& c : cases) {
    std::string t = c.in;
    TrimField(t);
    EXPECT_EQ(t, c.out) << "input of " << c.in.size() << " bytes";
    // TrimField changed its copy; TrimmedView gets the untouched input and must give the same
    // result.
    EXPECT_EQ(TrimmedView(c.in), c.out) << "input of " << c.in.size() << " bytes";
  }
}

TEST(SplitAtFirst, Edges) {
  struct Case {
    std::string in;
    char sep;
    std::string text, rest;
  };
  // Only the first separator is used up: of the three blanks after EDITOR, two stay in the rest.
  const std::vector<Case> cases = {
      {"EDITOR   vi -n", ' ', "EDITOR", "  vi -n"},
      {"NOSEPARATOR", ' ', "NOSEPARATOR", ""},
      {" leading", ' ', "", "leading"},
      {"a||b", '|', "a", "|b"},
      {"|b", '|', "", "b"},
      {"a|", '|', "a", ""},
      {"", '|', "", ""},
  };
  for (const auto& c : cases) {
    // The "old" shows that rest is overwritten even when no separator is found.
    std::string text = c.in, rest = "old";
    SplitAtFirst(text, rest, c.sep);
    EXPECT_EQ(text, c.text) << c.in;
    EXPECT_EQ(rest, c.rest) << c.in;
  }
}

TEST(CutAtLast, Edges) {
  struct Case {
    std::string in, out;
  };
  // Without a separator the whole text goes: "BOARD" gives an empty text.
  const std::vector<Case> cases = {
      {"\\BOARD\\SUB", "\\BOARD"}, {"\\BOARD", ""}, {"BOARD", ""}, {"", ""}, {"A\\", "A"}};
  for (const auto& c : cases) {
    std::string t = c.in;
    CutAtLast(t, '\\');
    EXPECT_EQ(t, c.out) << c.in;
  }
}

std::vector<std::string> AllLines(std::string data) {
  TextInput file{std::move(data), 0};
  std::vector<std::string> lines;
  std::string line;
  // The end is tested before each read, so a closing CR LF adds no empty line and empty data gives
  // no lines.
  while (!file.AtEnd()) {
    ReadTextLine(file, line);
    lines.push_back(line);
  }
  return lines;
}

TEST(ReadTextLine, DosConvention) {
  using L = std::vector<std::string>;
  EXPECT_EQ(AllLines("one\r\ntwo\r\n"), (L{"one", "two"}));
  EXPECT_EQ(AllLines("one\r\ntwo"), (L{"one", "two"}));      // the end of the file ends a line
  EXPECT_EQ(AllLines("a\nb\nc\r\nd"), (L{"a\nb\nc", "d"}));  // LF alone stays in the line
  EXPECT_EQ(AllLines("a\nb\n"), (L{"a\nb\n"}));
  EXPECT_EQ(AllLines("a\n\rb\r\n"), (L{"a\n\rb"}));  // a CR right after an LF stays too
  EXPECT_EQ(AllLines("a\n\n\rb\rc"), (L{"a\n\n\rb", "c"}));
  EXPECT_EQ(AllLines("A\0B\r\n"s), (L{"AB"}));  // NULs are dropped
  EXPECT_EQ(AllLines("\r\n\r\nx"), (L{"", "", "x"}));
  EXPECT_EQ(AllLines("a\rb"), (L{"a", "b"}));  // a CR without LF ends the line too
}

// The DOS line rule character by character, as the mailbox reads its files.
std::vector<std::string> LinesOneByOne(const std::string& data) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::string line;
    bool afterLineFeed = false;
    while (pos < data.size()) {
      char c = data[pos++];
      if (c == '\r' && !afterLineFeed) {
        if (pos < data.size() && data[pos] == '\n') ++pos;
        break;
      }
      // A dropped NUL leaves afterLineFeed alone, so in LF, NUL, CR the CR still stays in the
      // line.
      if (c == '\0') continue;
      line += c;
      // A CR that was kept clears the flag, so of two CRs after an LF the second ends the line.
      afterLineFeed = c == '\n';
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(ReadTextLine, SameLinesAsReadingCharacterByCharacter) {
  unsigned seed = 12345;
  // So few characters make CR, LF and NUL meet often, in orders the fixed examples lack.
  const char alphabet[] = {'a', 'b', '\r', '\n', '\0'};
  for (int round = 0; round < 2000; ++round) {
    std::string data;
    // Lengths run from 0 to 39, so empty data is covered as well.
    const int length = round % 40;
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Uses the higher bits, since the lowest ones of such a generator repeat after a few steps.
      data += alphabet[(seed >> 16) % 5];
    }
    EXPECT_EQ(AllLines(data), LinesOneByOne(data)) << ::testing::PrintToString(data);
  }
}

}  // namespace
}  // namespace dk
