#include "platform/dos_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/dos_file.h"
#include "platform/posix/dos_path.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;

TEST(DosPath, MatchesExistingComponentsWithoutRegardToCase) {
  TempDir dir;
  dir.Write("Mbx/User/QA1BC/list.qdv", "x");
  EXPECT_EQ(ToHostPath("MBX\\USER\\QA1BC\\LIST.QDV"), "Mbx/User/QA1BC/list.qdv");
  EXPECT_EQ(ToHostPath("mbx/user/qa1bc/List.Qdv"), "Mbx/User/QA1BC/list.qdv");
  EXPECT_TRUE(FileExists("MBX\\USER\\QA1BC\\LIST.QDV"));
}

TEST(DosPath, MissingComponentsKeepTheirSpelling) {
  TempDir dir;
  dir.MakeDir("Mbx");
  EXPECT_EQ(ToHostPath("MBX\\temp\\DPKR2.TMP"), "Mbx/temp/DPKR2.TMP");
  EXPECT_EQ(ToHostPath("MBX\\NEW.QDV"), "Mbx/NEW.QDV");
}

TEST(DosPath, ExactSpellingWinsThenFirstInNameOrder) {
  TempDir dir;
  dir.Write("abc", "1");
  dir.Write("ABC", "2");
  dir.Write("aBc", "3");
  EXPECT_EQ(ToHostPath("aBc"), "aBc");
  EXPECT_EQ(ToHostPath("Abc"), "ABC");  // "ABC" < "aBc" < "abc"
}

TEST(DosPath, HostPathsMatchTheirComponentsWithoutRegardToCase) {
  TempDir dir;
  dir.Write("Mbx/Bin/Ed", "x");
  EXPECT_EQ(MatchHostPath("MBX/BIN/ED"), "Mbx/Bin/Ed");
  EXPECT_EQ(MatchHostPath("mbx//bin/"), "Mbx/Bin");
  EXPECT_EQ(MatchHostPath("MBX/NEW/ED"), "Mbx/NEW/ED");  // below a missing one, as spelled
  EXPECT_EQ(MatchHostPath(UpperAscii(dir.path()) + "/MBX"), dir.path() + "/Mbx");
  // A backslash is part of a host name, not a separator: no such name, kept as spelled.
  EXPECT_EQ(MatchHostPath("MBX\\BIN"), "MBX\\BIN");
}

TEST(DosPath, RootDriveLettersAndDots) {
  TempDir dir;
  dir.Write("d/sub/f.txt", "x");
  EXPECT_EQ(ToHostPath("\\etc\\passwd"), "/etc/passwd");
  EXPECT_EQ(ToHostPath("/ETC"), "/etc");

  ::setenv("DPKR_DRIVE_Q", dir.path().c_str(), 1);
  EXPECT_EQ(ToHostPath("q:\\D\\SUB\\F.TXT"), dir.path() + "/d/sub/f.txt");
  ::unsetenv("DPKR_DRIVE_Q");
  EXPECT_EQ(ToHostPath("Q:\\ETC"), "/etc");  // unmapped drives stand for the root

  EXPECT_EQ(ToHostPath("D\\SUB\\..\\SUB\\F.TXT"), "d/sub/../sub/f.txt");
  EXPECT_EQ(ToHostPath(".\\D"), "./d");
}

TEST(DosFile, ReplacingWriterLeavesOldFileUntilCommit) {
  TempDir dir;
  dir.Write("users.qdv", "old");
  {
    ReplacingWriter w;
    ASSERT_TRUE(w.Open("USERS.QDV"));
    ASSERT_TRUE(w.Write("new content"));
    EXPECT_EQ(dir.Read("users.qdv"), "old");
    // Abandoned by the destructor: the old file stays, no temporary is left.
  }
  EXPECT_EQ(dir.Read("users.qdv"), "old");
  std::vector<std::string> names;
  ASSERT_TRUE(ListDirectory(".", names));
  EXPECT_EQ(names, std::vector<std::string>{"users.qdv"});

  EXPECT_TRUE(ReplaceFile("USERS.QDV", "new"));
  EXPECT_EQ(dir.Read("users.qdv"), "new");
}

TEST(DosFile, RecordFileReadsAndWritesByNumber) {
  TempDir dir;
  dir.Write("r.dat", std::string("AAAABBBBCC"));
  RecordFile f;
  ASSERT_TRUE(f.Open("R.DAT", 4));
  EXPECT_EQ(f.Count(), 2);
  std::string rec;
  EXPECT_TRUE(f.Read(2, rec));
  EXPECT_EQ(rec, "BBBB");
  EXPECT_FALSE(f.Read(3, rec));  // the partial record: CC and NULs
  EXPECT_EQ(rec, std::string("CC\0\0", 4));
  EXPECT_FALSE(f.Read(9, rec));
  EXPECT_TRUE(f.Write(1, "XXXX"));
  f.Close();
  EXPECT_EQ(dir.Read("r.dat"), "XXXXBBBBCC");  // reading past the end grew nothing
}

TEST(DosFile, RecordFileReadsARunOfRecords) {
  TempDir dir;
  dir.Write("r.dat", std::string("AAAABBBBCC"));
  RecordFile f;
  ASSERT_TRUE(f.Open("r.dat", 4, false));
  std::string run;
  EXPECT_TRUE(f.ReadRun(1, 2, run));
  EXPECT_EQ(run, "AAAABBBB");
  EXPECT_FALSE(f.ReadRun(2, 3, run));  // as far as the file goes, NULs after it
  EXPECT_EQ(run, std::string("BBBBCC\0\0\0\0\0\0", 12));
}

TEST(DosPath, ExactHostPathSpellsEveryComponentAsGiven) {
  TempDir dir;
  dir.Write("Mbx/list.qdv", "x");
  EXPECT_EQ(ExactHostPath("MBX\\LIST.QDV"), "MBX/LIST.QDV");
  EXPECT_EQ(ExactHostPath("\\a\\b"), "/a/b");
  EXPECT_EQ(ExactHostPath(""), ".");
  // A file spelled as on disk is found through its exact path and through the matching alike.
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile("Mbx\\list.qdv", bytes));
  ASSERT_TRUE(ReadWholeFile("MBX\\LIST.QDV", bytes));
  EXPECT_EQ(bytes, "x");
}

// Kept for a later deletion: a change of the current directory meanwhile must not matter.
TEST(DosPath, AbsoluteHostPathStandsOnTheCurrentDirectory) {
  TempDir dir;
  dir.Write("Mbx/list.qdv", "x");
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(AbsoluteHostPath("MBX\\LIST.QDV"), here + "/Mbx/list.qdv");
  EXPECT_EQ(AbsoluteHostPath("MBX\\NEW.LCK"), here + "/Mbx/NEW.LCK");
  EXPECT_EQ(AbsoluteHostPath(here + "/MBX/LIST.QDV"), here + "/Mbx/list.qdv");
}

}  // namespace
}  // namespace dk
