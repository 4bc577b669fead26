#include "tools/text_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;
using Lines = std::vector<std::string_view>;

TEST(TextSort, LinesEndAtCrLfCrOrLf) {
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\r\n\r\n", {"a", "b", ""}},
      {"a\nb\r\n", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
      {std::string("a\0b\r\n", 5), {std::string_view("a\0b", 3)}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(TextSort, CaseIsIgnoredAndEqualLinesKeepTheirOrder) {
  EXPECT_EQ(SortLines("b\r\nA\r\na\r\nC\r\nB1\r\n"), (Lines{"A", "a", "b", "B1", "C"}));
  EXPECT_EQ(SortLines("a\r\nA\r\n\r\n\x81\r\n~\r\n"), (Lines{"", "a", "A", "~", "\x81"}));
}

TEST(TextSort, FileIsReplacedWithCrLfLines) {
  TempDir dir;
  dir.Write("calls.txt", "DL1ZZ\r\ndb0abc\r\nDB0ABC\r\ncd\nab\r\nlast");
  ASSERT_TRUE(SortTextFile("CALLS.TXT"));
  EXPECT_EQ(dir.Read("calls.txt"), "ab\r\ncd\r\ndb0abc\r\nDB0ABC\r\nDL1ZZ\r\nlast\r\n");
  EXPECT_FALSE(dir.Exists("sort.tmp"));
}

// A file of a Unix host: its lines are sorted as lines and keep their LF line ends.
TEST(TextSort, LfOnlyLinesAreSortedAndWrittenWithLf) {
  TempDir dir;
  dir.Write("calls.txt", "DL1ZZ\ndb0abc\nab\n\nlast");
  ASSERT_TRUE(SortTextFile("calls.txt"));
  EXPECT_EQ(dir.Read("calls.txt"), "\nab\ndb0abc\nDL1ZZ\nlast\n");
}

TEST(TextSort, LineEndOfTheFile) {
  EXPECT_EQ(LineEndOf("a\nb\n"), "\n");
  EXPECT_EQ(LineEndOf("a\r\nb\n"), "\r\n");  // any CR: a DOS file
  EXPECT_EQ(LineEndOf("a\rb\n"), "\r\n");
  EXPECT_EQ(LineEndOf("a"), "\r\n");
  EXPECT_EQ(LineEndOf(""), "\r\n");
}

// A DOS end-of-file mark as the last line stays last, as it stood; anywhere else it is a
// character of its line like any other.
TEST(TextSort, EndOfFileMarkStaysLast) {
  struct Case {
    const char* file;
    const char* sorted;
  } cases[] = {
      {"b\r\na\r\n\x1A", "a\r\nb\r\n\x1A"},
      {"b\r\na\r\n\x1A\r\n", "a\r\nb\r\n\x1A\r\n"},
      {"b\na\n\x1A", "a\nb\n\x1A"},
      {"b\r\na", "a\r\nb\r\n"},
      {"\x1A", "\x1A"},
      {"b\r\na\x1A", "a\x1A\r\nb\r\n"},              // not a line of its own
      {"b\r\n\x1A\x1A", "\x1A\x1A\r\nb\r\n"},        // not the mark alone
      {"\x1A\r\nb\r\na\r\n", "\x1A\r\na\r\nb\r\n"},  // not the last line
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("list.txt", c.file);
    ASSERT_TRUE(SortTextFile("list.txt"));
    EXPECT_EQ(dir.Read("list.txt"), c.sorted) << c.file;
  }
}

TEST(TextSort, EmptyFileStaysEmptyAndMissingFileIsNotCreated) {
  TempDir dir;
  dir.Write("empty.txt", "");
  ASSERT_TRUE(SortTextFile("empty.txt"));
  EXPECT_EQ(dir.Read("empty.txt"), "");
  EXPECT_FALSE(SortTextFile("none.txt"));
  EXPECT_FALSE(dir.Exists("none.txt"));
  EXPECT_FALSE(dir.Exists("sort.tmp"));
}

}  // namespace
}  // namespace dk
