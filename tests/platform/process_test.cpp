#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos_path.h"
#include "platform/no_screen_console.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;
using Argv = std::vector<std::string>;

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

// The end of a real program: its exit status, 128 + N for a signal, and not started when
// it cannot be executed.
TEST(SystemProgramRunner, GivesTheProgramsExitStatus) {
  NoScreenConsole console;
  SystemProgramRunner runner(console);
  const struct {
    Argv argv;
    bool started;
    int status;
  } cases[] = {
      {{"sh", "-c", "exit 0"}, true, 0},
      {{"sh", "-c", "exit 3"}, true, 3},
      {{"sh", "-c", "kill -9 $$"}, true, 128 + 9},
      {{"no-such-editor-here", "x"}, false, 0},
  };
  for (const auto& c : cases) {
    const ProgramEnd end = runner.Run(c.argv);
    EXPECT_EQ(end.started, c.started) << c.argv.back();
    EXPECT_EQ(end.status, c.status) << c.argv.back();
  }
  TempDir dir;
  dir.Write("not-executable", "#!/bin/sh\n");
  EXPECT_FALSE(runner.Run({dir.Host("not-executable")}).started);
}

// An editor in a folder with a blank, the setting quoted as the dialog stores it.
TEST(RunEditor, StartsAProgramInAFolderWithABlank) {
  TempDir dir;
  dir.Write("My Tools/ed", "#!/bin/sh\nprintf '%s|' \"$@\" > seen\n");
  ASSERT_EQ(::chmod(dir.Host("My Tools/ed").c_str(), 0755), 0);
  dir.Write("BOX/INIT.QDV", "x\r\n");
  NoScreenConsole console;
  SystemProgramRunner runner(console);
  const ProgramEnd end =
      RunEditor(runner, "\"" + UpperAscii(dir.Host("My Tools/ed")) + "\" -N %1", "BOX\\INIT.QDV");
  EXPECT_TRUE(end.started);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(dir.Read("seen"), "-N|" + ToHostPath("BOX\\INIT.QDV") + "|");
}

}  // namespace
}  // namespace dk
