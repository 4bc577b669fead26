/*
 * Checks that IsReplacementTemporary accepts the names of the tool's temporary files and turns
 * down names that merely resemble them.
 */
#include "platform/temporary_names.h"

#include <gtest/gtest.h>

#include "platform/dos_file.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

// The name is the one the replacing writer really uses while it writes.
TEST(TemporaryNames, RecognisesTheReplacingWritersFile) {
  testing::TempDir dir;
  ReplacingWriter writer;
  ASSERT_TRUE(writer.Open("users.qdv"));
  std::vector<std::string> names;
  ASSERT_TRUE(ListDirectory(".", names));
  // The target does not exist yet while the writer is open, so the one entry is the temporary
  // file.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(IsReplacementTemporary(names[0])) << names[0];
  writer.Abandon();
}

TEST(TemporaryNames, OnlyTheToolsPatterns) {
  for (const char* name :
       {".LIST.QDV.dkq7Z0aB.tmp", ".LIST.QDV.dk12.tmp", ".1000001.dk4242.tmp", ".dkcopy77.tmp"})
    EXPECT_TRUE(IsReplacementTemporary(name)) << name;
  // The part after "dk" must be all digits or six letters and digits: "1a" and "q7Z0a" are too
  // short, and "q7Z0a-" has a hyphen.
  for (const char* name :
       {"LIST.QDV", "sort.tmp", ".LIST.QDV.dk.tmp", ".x.dk12.tmpx", "x.dk12.tmp", ".dk12.tmp",
        ".profile", ".x.dk1a.tmp", ".x.dkq7Z0a.tmp", ".x.dkq7Z0a-.tmp"})
    EXPECT_FALSE(IsReplacementTemporary(name)) << name;
}

}  // namespace
}  // namespace dk
