// Starting programs on Windows: the search for the program and the command line that keeps
// every argument whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "platform/process.h"
#include "platform/virtual_console.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;

// Folds only the ASCII letters A to Z and leaves other bytes alone, so the umlauts and similar
// bytes of a path come through unchanged.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The size test comes first because the subtraction is unsigned: a text shorter than the ending
// would otherwise give a huge start position.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(FindProgramOnWindows, SearchesWithoutRegardToCaseAndAddsExe) {
  EXPECT_TRUE(EndsWith(Lower(FindProgram("notepad")), "\\notepad.exe")) << FindProgram("notepad");
  EXPECT_TRUE(EndsWith(Lower(FindProgram("NOTEPAD")), "\\notepad.exe"));
  EXPECT_TRUE(EndsWith(Lower(FindProgram("Notepad.EXE")), "\\notepad.exe"));
  const std::string full = FindProgram("notepad");
  // A full path that was found must be found again as it stands, so a result can be fed back into
  // the search.
  EXPECT_EQ(FindProgram(full), full);
  // Taking off four characters leaves the path without ".exe". This comparison does not fold case,
  // so the extension the search adds has to be in lower case.
  EXPECT_EQ(FindProgram(full.substr(0, full.size() - 4)), full.substr(0, full.size() - 4) + ".exe");
  EXPECT_EQ(FindProgram("no-such-editor-here"), "");
  EXPECT_EQ(FindProgram("C:\\no\\such\\editor"), "");
  EXPECT_EQ(FindProgram(""), "");
}

// A program of the system's name left in the current directory (a mailbox directory, say)
// is never found in place of the system's; one found nowhere else is still found there.
TEST(FindProgramOnWindows, LooksInTheSystemDirectoriesBeforeTheCurrentOne) {
  TempDir dir;
  dir.Write("notepad.exe", "MZ planted");
  // Two bytes are no program that could run, yet the file is to be found: the search goes by the
  // name and not by the content.
  dir.Write("dkonlyhere.exe", "MZ");
  const std::string notepad = Lower(FindProgram("notepad"));
  EXPECT_TRUE(EndsWith(notepad, "\\notepad.exe")) << notepad;
  EXPECT_EQ(notepad.find(Lower(dir.path())), std::string::npos) << notepad;
  EXPECT_TRUE(EndsWith(Lower(FindProgram("dkonlyhere")), "\\dkonlyhere.exe"))
      << FindProgram("dkonlyhere");
}

TEST(SystemProgramRunnerOnWindows, EveryArgumentArrivesWhole) {
  TempDir dir;
  VirtualConsole console;
  SystemProgramRunner runner(console);
  // Windows hands a new process one command line, which the receiver splits again. Blanks, tabs
  // and the empty argument survive only inside quotes, a quote needs a backslash before it, and
  // backslashes in front of a quote must be doubled. An argument that ends in a backslash needs
  // this too once it is quoted, or its last backslash would swallow the closing quote.
  const std::vector<std::string> arguments = {dir.path() + "\\My Board\\mail 1.txt",
                                              "",
                                              "\"",
                                              "quote\"inside",
                                              "ends in backslash\\",
                                              "back\\\\\"slashes\\\\",
                                              "  blanks  ",
                                              "tab\there",
                                              "ümlaut ß"};
  // The echo program takes its output file as the first argument, so only what follows that name
  // is expected in the file.
  std::vector<std::string> argv = {DK_ARGUMENT_ECHO, dir.path() + "\\echo.out"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ASSERT_TRUE(runner.Run(argv).started);
  EXPECT_EQ(console.releases(), 1);

  std::vector<std::string> received;
  std::string current;
  // A zero byte ends each argument. The empty argument therefore shows as a zero byte directly
  // after another and is pushed as an empty string, which keeps the count right.
  for (char c : dir.Read("echo.out")) {
    if (c == '\0') {
      received.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  EXPECT_EQ(received, arguments);
}

TEST(SystemProgramRunnerOnWindows, AProgramThatIsNotThereIsNotStarted) {
  VirtualConsole console;
  SystemProgramRunner runner(console);
  EXPECT_FALSE(runner.Run({"no-such-editor-here", "C:\\BOX\\INIT.QDV"}).started);
  EXPECT_FALSE(runner.Run({}).started);
  // Neither the unknown program nor the empty argument list may release the console, whereas the
  // start that succeeds in the test above releases it once.
  EXPECT_EQ(console.releases(), 0);
}

TEST(SystemProgramRunnerOnWindows, GivesTheProgramsExitStatus) {
  TempDir dir;
  VirtualConsole console;
  SystemProgramRunner runner(console);
  const ProgramEnd fine = runner.Run({DK_ARGUMENT_ECHO, dir.path() + "\\echo.out"});
  EXPECT_TRUE(fine.started);
  EXPECT_EQ(fine.status, 0);
  const ProgramEnd failed = runner.Run({DK_ARGUMENT_ECHO});  // no file to write: status 2
  EXPECT_TRUE(failed.started);
  // A status other than 0 does not mean that the start failed: started stays true and the two are
  // reported apart.
  EXPECT_EQ(failed.status, 2);
}

// The editor in a folder with a blank, quoted as Windows users write it.
TEST(SystemProgramRunnerOnWindows, StartsAnEditorInAFolderWithABlank) {
  TempDir dir;
  dir.MakeDir("Program Files/Ed");
  const std::string editor = dir.path() + "\\Program Files\\Ed\\ed.exe";
  ASSERT_TRUE(std::filesystem::copy_file(DK_ARGUMENT_ECHO, editor));
  dir.Write("BOX/INIT.QDV", "x\r\n");
  VirtualConsole console;
  SystemProgramRunner runner(console);
  // Each quoted path stays one argument in spite of its blanks, and %1 is where RunEditor puts the
  // file to edit.
  const std::string setting = "\"" + editor + "\" \"" + dir.path() + "\\echo.out\" %1";
  const ProgramEnd end = RunEditor(runner, setting, "BOX\\INIT.QDV");
  EXPECT_TRUE(end.started);
  EXPECT_EQ(end.status, 0);
  // The program receives the host form of the DOS path as its only further argument. The zero byte
  // is built with a count because the literal "\0" would convert to an empty string.
  EXPECT_EQ(dir.Read("echo.out"), ToHostPath("BOX\\INIT.QDV") + std::string(1, '\0'));
}

}  // namespace
}  // namespace dk
