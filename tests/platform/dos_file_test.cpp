#include "platform/dos_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;

TEST(ReadFileStart, GivesTheFirstBytesAndTheWholeLength) {
  TempDir dir;
  dir.Write("Board/Mail", "0123456789");
  std::string bytes;
  std::uint64_t length = 0;
  ASSERT_TRUE(ReadFileStart("BOARD\\MAIL", 4, bytes, length));
  EXPECT_EQ(bytes, "0123");
  EXPECT_EQ(length, 10u);
  ASSERT_TRUE(ReadFileStart("board\\mail", 100, bytes, length));
  EXPECT_EQ(bytes, "0123456789");
  EXPECT_EQ(length, 10u);
  EXPECT_FALSE(ReadFileStart("BOARD\\NONE", 4, bytes, length));
  EXPECT_FALSE(ReadFileStart("BOARD", 4, bytes, length));  // a directory is no file
}

TEST(ReplaceFile, WithoutSyncTheFileIsReplacedAllTheSame) {
  TempDir dir;
  dir.Write("w.tmp", "old");
  ASSERT_TRUE(ReplaceFile("W.TMP", "new", false));
  EXPECT_EQ(dir.Read("w.tmp"), "new");
}

}  // namespace
}  // namespace dk
