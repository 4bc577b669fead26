// One directory listed on Windows, where the file system itself holds no two names that
// differ in case only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/directory_files.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

TEST(DirectoryFilesOnWindows, FindsNamesWithoutRegardToCaseAndReadsThem) {
  testing::TempDir dir;
  dir.Write("B/List.Qdv", "list");
  dir.Write("B/1000001", "exact");
  // A narrow name would be taken in the ANSI code page: the umlaut's file gets a wide one.
  std::ofstream(std::filesystem::path(dir.Host("B")) / std::filesystem::path(u8"Müll")) << "umlaut";
  dir.MakeDir("B/SUB");
  DirectoryFiles board;
  ASSERT_TRUE(board.Open("b"));
  EXPECT_EQ(board.names().size(), 4u);

  std::string bytes;
  ASSERT_TRUE(board.Find("LIST.QDV"));
  EXPECT_EQ(board.names()[*board.Find("LIST.QDV")], "List.Qdv");
  ASSERT_TRUE(board.ReadWhole(*board.Find("list.qdv"), bytes));
  EXPECT_EQ(bytes, "list");
  ASSERT_TRUE(board.Find("M\x81ll"));  // the name in code page 437
  ASSERT_TRUE(board.ReadWhole(*board.Find("M\x81ll"), bytes));
  EXPECT_EQ(bytes, "umlaut");
  EXPECT_FALSE(board.Find("1000002"));

  std::uint64_t length = 0;
  ASSERT_TRUE(board.ReadStart(*board.Find("1000001"), 2, bytes, length));
  EXPECT_EQ(bytes, "ex");
  EXPECT_EQ(length, 5u);

  const std::size_t sub = *board.Find("sub");
  EXPECT_TRUE(board.IsDirectory(sub));
  EXPECT_FALSE(board.IsDirectory(*board.Find("1000001")));
  EXPECT_FALSE(board.ReadWhole(sub, bytes));
}

TEST(DirectoryFilesOnWindows, OpensASubDirectoryOfTheListing) {
  testing::TempDir dir;
  dir.Write("INFO/Tech/LINUX/LIST.QDV", "x");
  dir.MakeDir("EMPTY");
  DirectoryFiles info, group, board, empty;
  ASSERT_TRUE(info.Open("INFO"));
  ASSERT_TRUE(group.Open(info, *info.Find("TECH")));
  ASSERT_TRUE(board.Open(group, *group.Find("LINUX")));
  EXPECT_EQ(board.names(), (std::vector<std::string>{"LIST.QDV"}));
  EXPECT_FALSE(board.Open(group, 7));
  EXPECT_FALSE(group.Open(board, *board.Find("LIST.QDV")));  // a file is no directory
  ASSERT_TRUE(empty.Open("EMPTY"));
  EXPECT_TRUE(empty.names().empty());
  DirectoryFiles missing;
  EXPECT_FALSE(missing.Open("NOPE"));
}

}  // namespace
}  // namespace dk
