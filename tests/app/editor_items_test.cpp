/*
 * Checks which programs the main menu's two editor items start, with a runner that records each
 * start instead of running anything. The order of the recorded calls shows the fallback: the
 * configured editor, notepad for EDIT on Windows, then VISUAL, then EDITOR. Some tests send keys
 * through RunProgram, which reads the settings file written by the fixture; others set the config
 * fields by hand and call the editor function directly. When no editor starts, or one ends with an
 * error status, the result is a notice in the main screen's footer.
 */
#include "app/editor_items.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/main_screen.h"
#include "platform/process.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using Argv = std::vector<std::string>;

// Records every start; programs named in `missing` cannot be started.
class EditorRunner : public ProgramRunner {
 public:
  ProgramEnd Run(const Argv& argv) override {
    // Recorded before the check for missing programs, so a failed start shows up in `calls` too.
    calls.push_back(argv);
    // The name is compared exactly, so "edit" and "EDIT" are different entries. The empty result
    // means the program was not started, which is not the same as started with an error status.
    if (missing.count(argv.at(0))) return {};
    if (whileRunning) whileRunning();
    return {true, exitStatus};
  }
  std::vector<Argv> calls;
  std::set<std::string> missing;
  // Called in the middle of a run, to play what happens to the files while the editor is open.
  std::function<void()> whileRunning;
  int exitStatus = 0;
};

// A mailbox at C:\MBX\ in the test's directory, the editor variables of the environment
// out of the way.
struct EditorItemsTest : ::testing::Test {
  TempDir dir;
  ScopedEnv drive{"DPKR_DRIVE_C", dir.path()};
  ScopedEnv visual{"VISUAL", std::nullopt};
  ScopedEnv editor{"EDITOR", std::nullopt};
  VirtualConsole console;
  testing::FixedClock clock;
  EditorRunner runner;
  // Declared last because it is built from the console, the clock and the runner above.
  App app{console, clock, runner};

  EditorItemsTest() {
    dir.Write("DPKR.CFG", "QDVPATH C:\\MBX\\\r\nEDITOR  EDIT\r\nDOS     1 \r\nSAVE    0 \r\n");
    dir.Write("MBX/INIT.QDV", "SYSOPCALL qa1abc\r\nMYCALL qb0xyz\r\n");
    dir.Write("MBX/trace/syslog.qdv", "log\r\n");
  }
#ifdef _WIN32
  // Windows matches names without regard to case itself: the host path keeps the DOS name.
  std::string InitFile() const {
    return dir.path() + "\\MBX\\INIT.QDV";
  }
  std::string LogFile() const {
    return dir.path() + "\\MBX\\TRACE\\SYSLOG.QDV";
  }
#else
  std::string InitFile() const {
    return dir.path() + "/MBX/INIT.QDV";
  }
  // The path asked for is in upper case, but here the editor must get the names as they are on the
  // disk, which the constructor wrote in lower case.
  std::string LogFile() const {
    return dir.path() + "/MBX/trace/syslog.qdv";
  }
#endif
  // The calls after a failed EDIT: on Windows notepad is tried before the variables.
  std::vector<Argv> WithStandIn(std::vector<Argv> calls) const {
#ifdef _WIN32
    // Puts notepad second, with the file of the first call: EDIT, myvisual becomes EDIT, notepad,
    // myvisual. The list must not be empty.
    calls.insert(calls.begin() + 1, Argv{"notepad", calls.front().back()});
#endif
    return calls;
  }
  void ChooseMainItem(int from, int item) {
    for (int i = from; i < item; ++i) console.PressScan(kScanDown);
    console.Press(kEnter);
  }
  std::string Row(int row) const {
    return console.screen().RowText(row);
  }
};

TEST_F(EditorItemsTest, Items7And8StartTheEditorOnTheMailboxFiles) {
  ChooseMainItem(1, 7);
  ChooseMainItem(7, 8);  // the highlight came back on item 7
  // Esc ends the program in the ordinary way, so nothing is thrown here.
  console.Press(kEsc);
  RunProgram(app);
  EXPECT_EQ(runner.calls, (std::vector<Argv>{{"EDIT", InitFile()}, {"EDIT", LogFile()}}));
}

TEST_F(EditorItemsTest, EditorOptionsAreArgumentsOfTheirOwn) {
  // The call below skips RunProgram, which would load the settings file, so the editor and the
  // path are set by hand.
  app.config.editorCommand = "JOE -NOBACKUP";
  app.config.mailboxPath = "C:\\MBX\\";
  EditMailboxFile(app, MainItem::kInitFile);
  EXPECT_EQ(runner.calls, (std::vector<Argv>{{"JOE", "-NOBACKUP", InitFile()}}));
}

TEST_F(EditorItemsTest, TheInitFileIsNotReadAgainAfterEditing) {
  // The file changes while the editor runs, yet the main screen must go on showing the call read
  // at the start.
  runner.whileRunning = [&] { dir.Write("MBX/INIT.QDV", "SYSOPCALL qa9zzz\r\n"); };
  ChooseMainItem(1, 7);
  EXPECT_THROW(RunProgram(app), ScriptUsedUp);  // stopped in the main menu afterwards
  ASSERT_EQ(runner.calls.size(), 1u);
  EXPECT_EQ(Row(12).substr(0, 18), "Sysop     : QA1ABC");
  EXPECT_EQ(app.mainMenuChoice, MainItem::kInitFile);
}

TEST_F(EditorItemsTest, EditFallsBackToNotepadOnWindowsOnly) {
  runner.missing = {"edit"};
  ScopedEnv v{"VISUAL", "myvisual"};
  app.config.editorCommand = "edit";
  app.config.mailboxPath = "C:\\MBX\\";
  EditMailboxFile(app, MainItem::kInitFile);
#ifdef _WIN32
  EXPECT_EQ(runner.calls, (std::vector<Argv>{{"edit", InitFile()}, {"notepad", InitFile()}}));
#else
  EXPECT_EQ(runner.calls, (std::vector<Argv>{{"edit", InitFile()}, {"myvisual", InitFile()}}));
#endif

  // Another editor that cannot be started has no stand-in.
  runner.calls.clear();
  // The name begins with EDIT, so this also shows that the whole name counts and not just its
  // beginning.
  runner.missing = {"EDITOR.EXE"};
  app.config.editorCommand = "EDITOR.EXE";
  EditMailboxFile(app, MainItem::kInitFile);
  EXPECT_EQ(runner.calls,
            (std::vector<Argv>{{"EDITOR.EXE", InitFile()}, {"myvisual", InitFile()}}));
}

TEST_F(EditorItemsTest, FallsBackToVisualThenEditor) {
  // With notepad missing as well, Windows goes on to the variables like the other systems.
  runner.missing = {"EDIT", "notepad"};
  // Covers the fixture's unset VISUAL until the test ends. Its option must arrive as an argument
  // of its own, like one in the configured command.
  ScopedEnv v{"VISUAL", "myvisual -f"};
  ScopedEnv e{"EDITOR", "myeditor"};
  app.config.editorCommand = "EDIT";
  app.config.mailboxPath = "C:\\MBX\\";
  EditMailboxFile(app, MainItem::kInitFile);
  EXPECT_EQ(runner.calls, WithStandIn({{"EDIT", InitFile()}, {"myvisual", "-f", InitFile()}}));
  // A fallback that starts is a success, so the failed attempts before it leave no notice.
  EXPECT_EQ(app.footerNotice, "");

  runner.calls.clear();
  runner.missing = {"EDIT", "notepad", "myvisual"};
  EditMailboxFile(app, MainItem::kSyslog);
  EXPECT_EQ(
      runner.calls,
      WithStandIn({{"EDIT", LogFile()}, {"myvisual", "-f", LogFile()}, {"myeditor", LogFile()}}));
  EXPECT_EQ(app.footerNotice, "");
}

TEST_F(EditorItemsTest, UnsetOrEmptyVariablesAreSkipped) {
  runner.missing = {"EDIT", "notepad"};
  // Set but empty: it must add no call, and EDITOR comes next.
  ScopedEnv v{"VISUAL", ""};
  ScopedEnv e{"EDITOR", "myeditor"};
  app.config.editorCommand = "EDIT";
  app.config.mailboxPath = "C:\\MBX\\";
  EditMailboxFile(app, MainItem::kInitFile);
  EXPECT_EQ(runner.calls, WithStandIn({{"EDIT", InitFile()}, {"myeditor", InitFile()}}));
}

TEST_F(EditorItemsTest, NoEditorAtAllIsShownInTheMainScreensFooter) {
  runner.missing = {"EDIT", "notepad", "myeditor"};
  ScopedEnv e{"EDITOR", "myeditor"};
  ChooseMainItem(1, 7);
  EXPECT_THROW(RunProgram(app), ScriptUsedUp);
  // VISUAL is unset by the fixture, so EDITOR is the last thing tried before the notice.
  EXPECT_EQ(runner.calls, WithStandIn({{"EDIT", InitFile()}, {"myeditor", InitFile()}}));
  const std::string notice(EditorNotStartedText());
  EXPECT_EQ(console.screen().Text(22, 1, static_cast<int>(notice.size())), notice);
  EXPECT_EQ(console.screen().At(22, 1).bg, kBlue);

  // Once shown, it is gone from the next main screen.
  console.Press(kEsc);
  // This first screen uses up the Esc and returns. The second finds no key and throws, leaving its
  // empty footer row to be looked at.
  MainScreen(app);
  EXPECT_THROW(MainScreen(app), ScriptUsedUp);
  EXPECT_EQ(Row(22), std::string(80, ' '));
}

// An editor that ran and ended with an error status is told, and is not replaced by VISUAL:
// it did start.
TEST_F(EditorItemsTest, AnErrorStatusOfTheEditorIsShownInTheMainScreensFooter) {
  ScopedEnv v{"VISUAL", "myvisual"};
  runner.exitStatus = 3;
  ChooseMainItem(1, 7);
  EXPECT_THROW(RunProgram(app), ScriptUsedUp);
  EXPECT_EQ(runner.calls, (std::vector<Argv>{{"EDIT", InitFile()}}));
  EXPECT_EQ(Row(22).substr(0, 37), "Der Editor endete mit Fehlerstatus 3.");
}

TEST_F(EditorItemsTest, AnEmptyEditorCommandNeverStartsTheFileItself) {
  // With no program name, the file would become the first argument and so the program to start.
  // Both variables are unset here, so nothing may be started and the notice is set.
  app.config.editorCommand = "";
  app.config.mailboxPath = "C:\\MBX\\";
  EditMailboxFile(app, MainItem::kInitFile);
  EXPECT_TRUE(runner.calls.empty());
  EXPECT_EQ(app.footerNotice, EditorNotStartedText());

  ScopedEnv v{"VISUAL", "myvisual"};
  // Blanks alone count as no command, and VISUAL is used. RunEditor takes the DOS path and hands
  // the editor the host path.
  app.config.editorCommand = "   ";
  EXPECT_TRUE(RunEditor(app.runner, app.config.editorCommand, "C:\\MBX\\INIT.QDV").started);
  EXPECT_EQ(runner.calls, (std::vector<Argv>{{"myvisual", InitFile()}}));
}

TEST_F(EditorItemsTest, NothingStartsWhileTheSystemFilesAreMissing) {
  // Replaces the fixture's settings before RunProgram reads them, with a path where there is no
  // init file.
  dir.Write("DPKR.CFG", "QDVPATH C:\\NOWHERE\\\r\nEDITOR  EDIT\r\n");
  ChooseMainItem(1, 7);
  ChooseMainItem(7, 8);
  console.Press(kEsc);
  RunProgram(app);
  EXPECT_TRUE(runner.calls.empty());
  // The menu took every key, so items 7 and 8 were really chosen and did nothing.
  EXPECT_EQ(console.KeysLeft(), 0u);
}

}  // namespace
}  // namespace dk
