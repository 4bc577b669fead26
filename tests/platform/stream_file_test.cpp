#include "platform/stream_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;

TEST(OutputFile, CutBackRestoresTheOldLengthOrRemovesANewFile) {
  TempDir dir;
  dir.Write("old.qdv", "12345");
  OutputFile out;
  ASSERT_TRUE(out.OpenForAppend("OLD.QDV"));
  ASSERT_TRUE(out.Write(std::string(3 << 20, 'x')));  // partly written out already
  EXPECT_TRUE(out.CutBack());
  EXPECT_EQ(dir.Read("old.qdv"), "12345");

  ASSERT_TRUE(out.OpenForAppend("new.qdv"));
  ASSERT_TRUE(out.Write("abc"));
  ASSERT_TRUE(out.Finish(false));
  EXPECT_EQ(dir.Read("new.qdv"), "abc");
  ASSERT_TRUE(out.OpenForAppend("fresh.qdv"));
  ASSERT_TRUE(out.Write("abc"));
  EXPECT_TRUE(out.CutBack());
  EXPECT_FALSE(dir.Exists("fresh.qdv"));
}

TEST(OutputFile, CreateEmptiesAndAppendAddsAtTheEnd) {
  TempDir dir;
  dir.Write("a.txt", "old content");
  OutputFile out;
  ASSERT_TRUE(out.Create("a.txt"));
  ASSERT_TRUE(out.Write("new"));
  ASSERT_TRUE(out.Finish(true));
  ASSERT_TRUE(out.OpenForAppend("a.txt"));
  ASSERT_TRUE(out.Write("er"));
  ASSERT_TRUE(out.Finish(false));
  EXPECT_EQ(dir.Read("a.txt"), "newer");
  dir.MakeDir("sub");
  EXPECT_FALSE(out.OpenForAppend("sub"));
}

TEST(InputFile, ReadsByTheLengthItHadWhenOpened) {
  TempDir dir;
  dir.Write("in.txt", "abcdef");
  dir.MakeDir("sub");
  InputFile in;
  EXPECT_FALSE(in.Open("sub"));
  EXPECT_FALSE(in.Open("none.txt"));
  ASSERT_TRUE(in.Open("IN.TXT"));
  EXPECT_EQ(in.length(), 6u);
  std::string block;
  ASSERT_TRUE(in.Read(block, 4));
  EXPECT_EQ(block, "abcd");
  EXPECT_FALSE(in.Read(block, 4));  // only two bytes are left
}

TEST(ScratchFile, ReadsBackWhatWasAppendedAndLeavesNoName) {
  TempDir dir;
  {
    ScratchFile scratch;
    ASSERT_TRUE(scratch.Create());
    ASSERT_TRUE(scratch.Append("hello "));
    ASSERT_TRUE(scratch.Append("world"));
    char back[5];
    ASSERT_TRUE(scratch.ReadAt(6, back, 5));
    EXPECT_EQ(std::string(back, 5), "world");
    EXPECT_FALSE(scratch.ReadAt(8, back, 5));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

}  // namespace
}  // namespace dk
