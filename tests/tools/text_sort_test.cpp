#include "tools/text_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;
using Lines = std::vector<std::string_view>;

TEST(TextSort, LinesEndAtCrWithItsLf) {
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\r\n\r\n", {"a", "b", ""}},
      {"a\nb\r\n", {"a\nb"}},  // a lone LF belongs to the line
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
  dir.Write("calls.txt", "DL1ZZ\r\ndb0abc\r\nDB0ABC\r\nab\ncd\r\nlast");
  ASSERT_TRUE(SortTextFile("CALLS.TXT"));
  EXPECT_EQ(dir.Read("calls.txt"), "ab\ncd\r\ndb0abc\r\nDB0ABC\r\nDL1ZZ\r\nlast\r\n");
  EXPECT_FALSE(dir.Exists("sort.tmp"));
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
