#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos_path.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;

void MakeProgram(const TempDir& dir, const std::string& relative) {
  dir.Write(relative, "#!/bin/sh\n");
  ASSERT_EQ(::chmod(dir.Host(relative).c_str(), 0755), 0);
}

// The configuration dialog stores the editor upper-cased: /usr/bin/vim becomes /USR/BIN/VIM.
TEST(FindProgram, APathIsResolvedComponentByComponentWithoutRegardToCase) {
  TempDir dir;
  MakeProgram(dir, "Tools/Bin/myEdit");
  const std::string program = dir.path() + "/Tools/Bin/myEdit";
  EXPECT_EQ(FindProgram(UpperAscii(program)), program);
  EXPECT_EQ(FindProgram("TOOLS/BIN/MYEDIT"), "Tools/Bin/myEdit");
  EXPECT_EQ(FindProgram("./tools/bin/MyEdit"), "./Tools/Bin/myEdit");
}

TEST(FindProgram, APathToNoProgramFindsNothing) {
  TempDir dir;
  dir.Write("Tools/readme", "not a program");
  MakeProgram(dir, "Tools/Bin/myEdit");
  for (const char* name : {"TOOLS/README", "TOOLS/BIN", "TOOLS/BIN/MYEDIT/X", "TOOLS/NONE/MYEDIT"})
    EXPECT_EQ(FindProgram(name), "") << name;
}

}  // namespace
}  // namespace dk
