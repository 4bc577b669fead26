#include "platform/directory_files.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace dk {
namespace {

TEST(DirectoryFiles, FindsNamesAsDosNamesAreMatched) {
  testing::TempDir dir;
  dir.Write("B/List.Qdv", "mixed");
  dir.Write("B/list.qdv", "lower");
  dir.Write("B/1000001", "exact");
  dir.MakeDir("B/SUB");
  DirectoryFiles board;
  ASSERT_TRUE(board.Open("b"));  // the directory itself found without regard to case
  EXPECT_EQ(board.names().size(), 4u);

  std::string bytes;
  // The exact spelling first; else the first match in name order ("List.Qdv" < "list.qdv").
  ASSERT_TRUE(board.Find("list.qdv"));
  ASSERT_TRUE(board.ReadWhole(*board.Find("list.qdv"), bytes));
  EXPECT_EQ(bytes, "lower");
  ASSERT_TRUE(board.ReadWhole(*board.Find("LIST.QDV"), bytes));
  EXPECT_EQ(bytes, "mixed");
  EXPECT_FALSE(board.Find("1000002"));

  std::uint64_t length = 0;
  ASSERT_TRUE(board.ReadStart(*board.Find("1000001"), 2, bytes, length));
  EXPECT_EQ(bytes, "ex");
  EXPECT_EQ(length, 5u);

  const std::size_t sub = *board.Find("sub");
  EXPECT_TRUE(board.IsDirectory(sub));
  EXPECT_FALSE(board.IsDirectory(*board.Find("1000001")));
  EXPECT_FALSE(board.ReadWhole(sub, bytes));  // a directory is no file to read
}

TEST(DirectoryFiles, OpensASubDirectoryOfTheListing) {
  testing::TempDir dir;
  dir.Write("INFO/Tech/LINUX/LIST.QDV", "x");
  DirectoryFiles info, group, board;
  ASSERT_TRUE(info.Open("INFO"));
  ASSERT_TRUE(group.Open(info, *info.Find("TECH")));
  ASSERT_TRUE(board.Open(group, *group.Find("LINUX")));
  EXPECT_EQ(board.names(), (std::vector<std::string>{"LIST.QDV"}));
  EXPECT_FALSE(board.Open(group, 7));
  DirectoryFiles missing;
  EXPECT_FALSE(missing.Open("NOPE"));
}

}  // namespace
}  // namespace dk
