/*
 * Builds small directory trees in a temporary directory and checks what DirectoryFiles reports
 * about them. A listing is opened by name or from an entry of another listing; Find turns a name
 * into an index, and that index goes to the read and type calls. An index has meaning only for the
 * listing that gave it, and Find's result is dereferenced only for names the test has created.
 */
#include "platform/directory_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/file_type.h"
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
  // Both spellings of list.qdv, 1000001 and SUB make four: a subdirectory counts as an entry, "."
  // and ".." do not.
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
  // The limit cuts the bytes but not the reported length: 2 of the 5 bytes of "exact" come back,
  // with length 5.
  ASSERT_TRUE(board.ReadStart(*board.Find("1000001"), 2, bytes, length));
  EXPECT_EQ(bytes, "ex");
  EXPECT_EQ(length, 5u);

  const std::size_t sub = *board.Find("sub");
  EXPECT_TRUE(board.IsDirectory(sub));
  EXPECT_FALSE(board.IsDirectory(*board.Find("1000001")));
  EXPECT_FALSE(board.ReadWhole(sub, bytes));  // a directory is no file to read
}

// What each entry is, told without opening it; and what is no regular file is not read.
TEST(DirectoryFiles, TellsEachEntrysTypeWithoutOpeningIt) {
  testing::TempDir dir;
  dir.Write("B/file", "x");
  dir.MakeDir("B/sub");
  // Opening a FIFO for reading normally blocks until a writer comes, so code that simply opened
  // each entry would hang here.
  ASSERT_EQ(::mkfifo(dir.Host("B/fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", dir.Host("B/device"));
  std::filesystem::create_symlink(dir.Host("B/file"), dir.Host("B/tofile"));
  std::filesystem::create_symlink(dir.Host("B/fifo"), dir.Host("B/tofifo"));
  std::filesystem::create_symlink(dir.Host("B/gone"), dir.Host("B/tonothing"));
  DirectoryFiles board;
  ASSERT_TRUE(board.Open("B"));
  struct Case {
    const char* name;
    FileType type;
    FileType target;
  };
  for (const Case& c : {Case{"file", FileType::kRegular, FileType::kRegular},
                        Case{"sub", FileType::kDirectory, FileType::kDirectory},
                        Case{"fifo", FileType::kFifo, FileType::kFifo},
                        Case{"device", FileType::kSymbolicLink, FileType::kDevice},
                        Case{"tofile", FileType::kSymbolicLink, FileType::kRegular},
                        Case{"tofifo", FileType::kSymbolicLink, FileType::kFifo},
                        Case{"tonothing", FileType::kSymbolicLink, FileType::kMissing}}) {
    const std::size_t index = *board.Find(c.name);
    EXPECT_EQ(board.TypeOf(index), c.type) << c.name;
    EXPECT_EQ(board.TargetTypeOf(index), c.target) << c.name;
    std::string bytes;
    // Reading is decided by the link's target, not by the entry's own type: "tofile" is read
    // although it is a symbolic link, "tofifo" is not.
    EXPECT_EQ(board.ReadWhole(index, bytes), c.target == FileType::kRegular) << c.name;
  }
  EXPECT_EQ(FileTypeOf("B\\tofifo"), FileType::kSymbolicLink);
  EXPECT_EQ(FileTypeOf("B\\FIFO"), FileType::kFifo);  // found without regard to case
  EXPECT_EQ(FileTypeOf("B\\missing"), FileType::kMissing);
}

TEST(DirectoryFiles, OpensASubDirectoryOfTheListing) {
  testing::TempDir dir;
  dir.Write("INFO/Tech/LINUX/LIST.QDV", "x");
  DirectoryFiles info, group, board;
  ASSERT_TRUE(info.Open("INFO"));
  ASSERT_TRUE(group.Open(info, *info.Find("TECH")));
  ASSERT_TRUE(board.Open(group, *group.Find("LINUX")));
  EXPECT_EQ(board.names(), (std::vector<std::string>{"LIST.QDV"}));
  // The listing of Tech holds just LINUX, at index 0, so 7 is out of range and Open answers false.
  EXPECT_FALSE(board.Open(group, 7));
  DirectoryFiles missing;
  EXPECT_FALSE(missing.Open("NOPE"));
}

}  // namespace
}  // namespace dk
