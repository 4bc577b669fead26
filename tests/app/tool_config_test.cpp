/*
 * Checks how the settings in DPKR.CFG are read into a ToolConfig and written back. The reading
 * tests put a file into a TempDir, call ReadToolConfig and compare the fields; the writing tests
 * call WriteToolConfig and compare the bytes of the file, and the round trips join the two.
 * Neither function takes a path, so each test creates its TempDir before the first call. Settings
 * builds a ToolConfig in one expression and ExpectSettings compares two of them field by field.
 */
#include "app/tool_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;

// The numbers are doubles because the file may hold values such as 1.5 or -2, which have to be
// expected exactly.
ToolConfig Settings(std::string path, std::string editor, double os, double autosave) {
  ToolConfig c;
  c.mailboxPath = std::move(path);
  c.editorCommand = std::move(editor);
  c.hostOs = os;
  c.autosave = autosave;
  return c;
}

// EXPECT rather than ASSERT, so one failing run shows all the fields that differ.
void ExpectSettings(const ToolConfig& got, const ToolConfig& want) {
  EXPECT_EQ(got.mailboxPath, want.mailboxPath);
  EXPECT_EQ(got.editorCommand, want.editorCommand);
  EXPECT_EQ(got.hostOs, want.hostOs);
  EXPECT_EQ(got.autosave, want.autosave);
}

TEST(ReadToolConfig, MissingFileGivesFixedDefaultsAndKeepsAutosave) {
  TempDir dir;
  // Path, editor and OS start with values other than the defaults, so a field the call left alone
  // would show. Autosave starts at 1 and has to stay 1.
  ToolConfig c = Settings("C:\\OLD\\", "VI", 3, 1);
  ReadToolConfig(c);
  ExpectSettings(c, Settings("", "EDIT", 1, 1));
}

TEST(ReadToolConfig, UnreadableFileGivesTheDefaultsToo) {
  TempDir dir;
  dir.MakeDir("DPKR.CFG");  // exists, but cannot be read as a file
  // Autosave is 0 here and 1 in the test above; together they show that the old value is kept and
  // not replaced by a constant.
  ToolConfig c = Settings("C:\\OLD\\", "VI", 2, 0);
  ReadToolConfig(c);
  ExpectSettings(c, Settings("", "EDIT", 1, 0));
}

struct ReadCase {
  const char* name;
  const char* file;
  ToolConfig want;  // starting from the settings before anything is read
};

class ReadToolConfigCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadToolConfigCases, ReadsAsTheSysopWroteIt) {
  TempDir dir;
  dir.Write("DPKR.CFG", GetParam().file);
  // A fresh ToolConfig has empty strings and zeros, and a key the file lacks keeps them. The
  // default editor EDIT therefore belongs to a missing or unreadable file only, not to a file
  // without an EDITOR line.
  ToolConfig c;
  ReadToolConfig(c);
  ExpectSettings(c, GetParam().want);
}

// A key has to start its line and match as a whole word: " QDVPATH z" and "QDVPATHX y" both leave
// the path empty. Blanks around a value are dropped, those inside it stay. A number is read as far
// as it goes, so "-2abc" gives -2 and "MS-DOS" gives 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadToolConfigCases,
    ::testing::Values(
        ReadCase{"AsWritten", "QDVPATH C:\\MBX\\\r\nEDITOR  EDIT\r\nDOS     2 \r\nSAVE    1 \r\n",
                 Settings("C:\\MBX\\", "EDIT", 2, 1)},
        ReadCase{"NoEditorLineLeavesItEmpty", "QDVPATH C:\\MBX\\\r\nDOS 1\r\n",
                 Settings("C:\\MBX\\", "", 1, 0)},
        ReadCase{"LowerCaseKeys", "save 1\r\nqdvpath x\\\r\nDos 3\r\n", Settings("x\\", "", 3, 1)},
        ReadCase{"InnerBlanksOfTheValueStay", "EDITOR     joe  -nobackup   \r\n",
                 Settings("", "joe  -nobackup", 0, 0)},
        ReadCase{"PathTakenUnchanged", "QDVPATH c:\\mbx\r\n", Settings("c:\\mbx", "", 0, 0)},
        ReadCase{"LastLineWins", "DOS 2\r\nEDITOR A\r\nDOS 3\r\nEDITOR B\r\n",
                 Settings("", "B", 3, 0)},
        ReadCase{"UnknownKeysAndEmptyLinesIgnored",
                 "\r\nINIT foo\r\nQDVPATHX y\r\n QDVPATH z\r\nSAVE 1\r\n", Settings("", "", 0, 1)},
        ReadCase{"KeyWithoutValue", "EDITOR\r\nDOS\r\n", Settings("", "", 0, 0)},
        ReadCase{"NumericValues", "DOS -2abc\r\nSAVE 1.5\r\n", Settings("", "", -2, 1.5)},
        ReadCase{"TextThatIsNoNumber", "DOS MS-DOS\r\nSAVE +1\r\n", Settings("", "", 0, 1)},
        ReadCase{"LastLineWithoutLineEnd", "EDITOR vi", Settings("", "vi", 0, 0)},
        // Lines end only at CR: a file with LF line ends is one long line.
        ReadCase{"LineFeedsDoNotEndALine", "EDITOR vi\nDOS 2\n",
                 Settings("", "vi\nDOS 2\n", 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadToolConfig, FileNameMatchedWithoutRegardToCase) {
  TempDir dir;
  dir.Write("dpkr.cfg", "EDITOR joe\r\n");
  ToolConfig c;
  ReadToolConfig(c);
  EXPECT_EQ(c.editorCommand, "joe");
}

TEST(WriteToolConfig, FourLinesWithTheirKeySpacingAndNumberFormat) {
  TempDir dir;
  // ASSERT, because the bytes compared next mean nothing if the write failed.
  ASSERT_TRUE(WriteToolConfig(Settings("C:\\MBX\\", "EDIT /R", 1, 0)));
  EXPECT_EQ(dir.Read("DPKR.CFG"),
            "QDVPATH C:\\MBX\\\r\n"
            "EDITOR  EDIT /R\r\n"
            "DOS     1 \r\n"
            "SAVE    0 \r\n");
  // A minus sign takes the place of one blank, so SAVE has four blanks before 0 but three before
  // -1. Empty texts still get their line, with the blanks after the key.
  ASSERT_TRUE(WriteToolConfig(Settings("", "", 3, -1)));
  EXPECT_EQ(dir.Read("DPKR.CFG"),
            "QDVPATH \r\n"
            "EDITOR  \r\n"
            "DOS     3 \r\n"
            "SAVE   -1 \r\n");
}

TEST(WriteToolConfig, ReplacesTheFileUnderItsExistingSpelling) {
  TempDir dir;
  // The old content is longer than the new, so a file overwritten without being cut would show its
  // old tail.
  dir.Write("dpkr.cfg", "EDITOR old\r\nand much more than the new file holds\r\n");
  ASSERT_TRUE(WriteToolConfig(Settings("A\\", "vi", 2, 1)));
  EXPECT_EQ(dir.Read("dpkr.cfg"), "QDVPATH A\\\r\nEDITOR  vi\r\nDOS     2 \r\nSAVE    1 \r\n");
  // One file, still spelled as before (a file system without case sees DPKR.CFG as well).
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"dpkr.cfg"});
}

TEST(WriteToolConfig, SavedSettingsReadBackTheSame) {
  TempDir dir;
  // All four values differ from those of a fresh ToolConfig, so a field lost on the way cannot
  // pass unnoticed.
  const ToolConfig saved = Settings("D:\\BOX\\MAIL\\", "JOE -NOBACKUP", 2, -1);
  ASSERT_TRUE(WriteToolConfig(saved));
  ToolConfig read;
  ReadToolConfig(read);
  ExpectSettings(read, saved);
}

// A number of 400 digits is too large for the number type; what is written for it reads
// back as the same setting.
TEST(WriteToolConfig, HugeNumbersReadBackTheSame) {
  TempDir dir;
  dir.Write("DPKR.CFG", "EDITOR vi\r\nDOS " + std::string(400, '9') + "\r\nSAVE -1" +
                            std::string(400, '0') + "\r\n");
  ToolConfig read;
  ReadToolConfig(read);
  // The bound holds both for infinity and for a value clamped to the largest double, about
  // 1.8e308.
  EXPECT_GT(read.hostOs, 1e308);
  EXPECT_LT(read.autosave, -1e308);
  ASSERT_TRUE(WriteToolConfig(read));
  EXPECT_EQ(dir.Read("DPKR.CFG").find("inf"), std::string::npos);
  ToolConfig again;
  ReadToolConfig(again);
  ExpectSettings(again, read);
}

TEST(WriteToolConfig, FailureIsReportedAndLeavesNothingBehind) {
  TempDir dir;
  dir.MakeDir("DPKR.CFG");  // a directory cannot be replaced by the file
  // EXPECT lets the directory be counted even when the result is wrong.
  EXPECT_FALSE(WriteToolConfig(Settings("C:\\MBX\\", "EDIT", 1, 0)));
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);  // only the directory, no temporary file
}

}  // namespace
}  // namespace dk
