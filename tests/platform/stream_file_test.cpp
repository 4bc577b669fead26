#include "platform/stream_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;

TEST(OutputFile, CreateEmptiesTheOldFile) {
  TempDir dir;
  dir.Write("a.txt", "old content");
  OutputFile out;
  ASSERT_TRUE(out.Create("a.txt"));
  ASSERT_TRUE(out.Write("new"));
  ASSERT_TRUE(out.Finish(true));
  EXPECT_EQ(dir.Read("a.txt"), "new");
  dir.MakeDir("sub");
  EXPECT_FALSE(out.Create("sub"));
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

// A file read to the length it had when opened is at its end only while it has not grown.
TEST(InputFile, AtEndOnlyWhileNotGrown) {
  TempDir dir;
  dir.Write("in.txt", "abc");
  InputFile in;
  ASSERT_TRUE(in.Open("in.txt"));
  std::string block;
  ASSERT_TRUE(in.Read(block, 2));
  EXPECT_FALSE(in.AtEnd());
  ASSERT_TRUE(in.Open("in.txt"));
  ASSERT_TRUE(in.Read(block, 3));
  EXPECT_TRUE(in.AtEnd());
  dir.Write("in.txt", "abcd");  // written in place: the open file has grown
  EXPECT_FALSE(in.AtEnd());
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

// A copy of a file beside another: in that file's directory, without a name there.
TEST(ScratchFile, CopiesAFileBesideAnother) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>('a' + i % 26);
  dir.Write("src.txt", bytes);
  dir.Write("sub/target.qdv", "t");
  InputFile in;
  ASSERT_TRUE(in.Open("src.txt"));
  ScratchFile scratch;
  ASSERT_TRUE(scratch.Create("sub\\target.qdv"));
  ASSERT_TRUE(scratch.CopyFrom(in, bytes.size()));
  EXPECT_TRUE(in.AtEnd());
  std::string back(bytes.size(), '\0');
  ASSERT_TRUE(scratch.ReadAt(0, back.data(), back.size()));
  EXPECT_TRUE(back == bytes);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Host("sub")))
    ++entries;
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace dk
