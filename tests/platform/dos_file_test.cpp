/*
 * Runs the file calls that take DOS names against real files in a temporary directory, then looks
 * at the disk to see what they did. Many names are spelled in another case than on disk, so the
 * lookup is exercised along with the operation. For replacements the rule is that a reader sees
 * the old content or the new, never a mixture.
 */
#include "platform/dos_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;

TEST(DeleteFilesIn, ExactAndCaseFreeNamesAndMissingOnes) {
  TempDir dir;
  dir.Write("Board/6CL0A30", "a");
  dir.Write("Board/6cl0a31", "b");
  dir.Write("Board/keep", "c");
  dir.Write("other", "d");
  // The count is of files really deleted: one exact match, one found without regard to case, none
  // for "gone", and "other" outside Board, giving 3.
  EXPECT_EQ(DeleteFilesIn("BOARD", {"6CL0A30", "6CL0A31", "gone", "..\\other"}), 3u);
  EXPECT_FALSE(dir.Exists("Board/6CL0A30"));
  EXPECT_FALSE(dir.Exists("Board/6cl0a31"));
  EXPECT_TRUE(dir.Exists("Board/keep"));
  // A name with a separator is resolved as a whole name, like DeleteFile does it.
  EXPECT_FALSE(dir.Exists("other"));
}

TEST(RenameFile, ReplacesTheTargetInOneStep) {
  TempDir dir;
  dir.Write("MB/2users.qdv", "new");
  dir.Write("MB/users.qdv", "old");
  ASSERT_TRUE(RenameFile("mb\\2USERS.QDV", "MB\\users.qdv"));
  EXPECT_EQ(dir.Read("MB/users.qdv"), "new");
  EXPECT_FALSE(dir.Exists("MB/2users.qdv"));
  // A missing source must fail before the target is touched, so the content from the first rename
  // survives.
  EXPECT_FALSE(RenameFile("MB\\gone", "MB\\users.qdv"));
  EXPECT_EQ(dir.Read("MB/users.qdv"), "new");
}

TEST(ReplacingWriter, LargePiecesKeepTheirPlaceBetweenSmallOnes) {
  TempDir dir;
  dir.Write("target", "old");
  // If a large piece were written out ahead of small ones still held in a buffer, "head" would end
  // up behind it.
  const std::string large(300000, 'L');
  ReplacingWriter writer;
  ASSERT_TRUE(writer.Open("TARGET"));
  EXPECT_TRUE(writer.Write("head"));
  EXPECT_TRUE(writer.Write(large));
  EXPECT_TRUE(writer.Write("tail"));
  EXPECT_EQ(dir.Read("target"), "old");
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(dir.Read("target"), "head" + large + "tail");
}

TEST(ReplaceFile, WithoutSyncStillReplacesWhole) {
  TempDir dir;
  // Longer than the new content, so an overwrite in place without truncation would leave a visible
  // tail.
  dir.Write("scratch.tmp", "a much longer old content");
  ASSERT_TRUE(ReplaceFile("scratch.tmp", "new", FileRole::kWorking));
  EXPECT_EQ(dir.Read("scratch.tmp"), "new");
}

TEST(ReadFileStart, GivesTheFirstBytesAndTheWholeLength) {
  TempDir dir;
  dir.Write("Board/Mail", "0123456789");
  std::string bytes;
  std::uint64_t length = 0;
  ASSERT_TRUE(ReadFileStart("BOARD\\MAIL", 4, bytes, length));
  EXPECT_EQ(bytes, "0123");
  EXPECT_EQ(length, 10u);
  // A limit beyond the end gives the 10 bytes there are, without padding.
  ASSERT_TRUE(ReadFileStart("board\\mail", 100, bytes, length));
  EXPECT_EQ(bytes, "0123456789");
  EXPECT_EQ(length, 10u);
  EXPECT_FALSE(ReadFileStart("BOARD\\NONE", 4, bytes, length));
  EXPECT_FALSE(ReadFileStart("BOARD", 4, bytes, length));  // a directory is no file
}

}  // namespace
}  // namespace dk
