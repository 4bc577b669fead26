// The real binary in tmux on the demo mailbox, stopped by SIGHUP, SIGTERM or SIGINT while the
// browser holds unsaved changes in its working files: the terminal comes back as it was, the
// working files are gone, and every file of the mailbox is byte for byte as before. A window
// made smaller and large again while the browser runs loses nothing.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace dk::testing {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

// Every file below the directory, by its path relative to it, with its bytes.
Files FilesBelow(const std::string& root) {
  Files files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[fs::relative(e.path(), root).string()] = bytes.str();
  }
  return files;
}

// The names of the files that differ, are new or are gone.
std::string Differences(const Files& before, const Files& after) {
  std::string text;
  for (const auto& [name, bytes] : before) {
    auto it = after.find(name);
    if (it == after.end()) text += "gone: " + name + "\n";
    if (it != after.end() && it->second != bytes) text += "changed: " + name + "\n";
  }
  for (const auto& [name, bytes] : after) {
    if (!before.count(name)) text += "new: " + name + "\n";
  }
  return text;
}

struct Database {
  const char* name;
  // Keys from the main menu into the database, the text that shows it is open, and the
  // working file it then holds.
  std::vector<std::vector<std::string_view>> keys;
  std::vector<const char*> waits;
  std::vector<const char*> workingFiles;
};

const Database kDatabases[] = {
    {"Users", {{"Enter"}}, {"User-Eintrag"}, {"MAILBOX/2users.qdv"}},
    {"UserMailBoard",
     {{"Down", "Down", "Down", "Enter"}, {"Enter"}},
     {" Anzahl ", " Titel "},
     {"MAILBOX/temp/dpkr2.tmp"}},
    {"TriggerFile",
     {{"Down", "Down", "Down", "Down", "Down", "Enter"}, {"Enter"}},
     {"FWD-Trigger-Eintrag", "MAILBOX\\FWD\\"},
     {"MAILBOX/temp/dpkr2.tmp", "MAILBOX/temp/dpkr4.tmp"}},
};

struct Case {
  const Database* database;
  int signal;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  const char* signal = info.param.signal == SIGHUP    ? "Hup"
                       : info.param.signal == SIGTERM ? "Term"
                                                      : "Int";
  return std::string(info.param.database->name) + signal;
}

class StopSignal : public ::testing::TestWithParam<Case> {};

std::string Dump(TmuxSession& tmux) {
  std::string text;
  for (const std::string& row : tmux.Screen()) text += row + "\n";
  return text;
}

TEST_P(StopSignal, LeavesTheMailboxAsItWasAndNoWorkingFile) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const Database& db = *GetParam().database;
  TempDir dir;
  const std::string demo = dir.Host("demo");
  dir.MakeDir("demo");
  ASSERT_TRUE(MakeDemoMailbox(demo));
  const Files before = FilesBelow(demo);

  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(demo)) << tmux.lastOutput();
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  for (std::size_t i = 0; i < db.keys.size(); ++i) {
    for (std::string_view key : db.keys[i]) tmux.SendKeys({key});
    ASSERT_TRUE(tmux.WaitFor(db.waits[i])) << Dump(tmux);
  }
  // An unsaved change: Delete on the first row changes the working file.
  const std::string opened = FilesBelow(demo)[db.workingFiles[0]];
  tmux.SendKeys({"DC"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return FilesBelow(demo)[db.workingFiles[0]] != opened; }))
      << Dump(tmux);
  for (const char* file : db.workingFiles) ASSERT_TRUE(fs::exists(demo + "/" + file)) << file;

  const int signal = GetParam().signal;
  tmux.Kill(signal);
  EXPECT_EQ(tmux.WaitForExit(), 128 + signal) << Dump(tmux);
  EXPECT_EQ(tmux.Row(1).substr(0, 9), "DK-BEFORE") << Dump(tmux);
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(Differences(before, FilesBelow(demo)), "");
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Database& db : kDatabases) {
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) cases.push_back({&db, signal});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Browser, StopSignal, ::testing::ValuesIn(AllCases()), CaseName);

// The browser's cells as tmux shows them: text and colours.
std::string Picture(TmuxSession& tmux) {
  std::string picture;
  for (const auto& row : tmux.Cells()) {
    for (const PaneCell& cell : row) {
      picture += cell.text + static_cast<char>('a' + (cell.fg & 15)) +
                 static_cast<char>('a' + (cell.bg & 15));
    }
    picture += "\n";
  }
  return picture;
}

TEST(WindowSize, SmallerAndBackWhileBrowsingLosesNothing) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  const std::string demo = dir.Host("demo");
  dir.MakeDir("demo");
  ASSERT_TRUE(MakeDemoMailbox(demo));
  const Files before = FilesBelow(demo);

  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(demo)) << tmux.lastOutput();
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Enter"});  // item 1
  ASSERT_TRUE(tmux.WaitFor("User-Eintrag"));
  // A page on, a record marked (the cursor moves on), the marked record erased.
  tmux.SendKeys({"NPage"});
  ASSERT_TRUE(tmux.WaitFor(" 16 / "));
  tmux.SendKeys({"IC"});
  ASSERT_TRUE(tmux.WaitFor("Markiert: 1 "));
  tmux.SendKeys({"DC"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Text(5, 1, 9) == std::string(9, ' '); }))
      << Dump(tmux);
  const std::string shown = Picture(tmux);

  tmux.Resize(60, 20);
  ASSERT_TRUE(tmux.WaitFor("Fenster zu klein")) << Dump(tmux);
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitUntil([&] { return Picture(tmux) == shown; })) << Dump(tmux);

  // Still the same browser: the mark and the unsaved erasure go into the save.
  tmux.SendKeys({"F10"});
  const std::string& original = before.at("MAILBOX/users.qdv");
  ASSERT_TRUE(tmux.WaitUntil([&] { return FilesBelow(demo)["MAILBOX/users.qdv"] != original; }));
  ASSERT_TRUE(tmux.WaitFor(" 17 / ")) << Dump(tmux);  // reopened where it was
  const std::string saved = FilesBelow(demo)["MAILBOX/users.qdv"];
  std::string expected = original;
  expected.replace(16 * 512, 375, std::string(375, '\0'));  // record 17
  EXPECT_TRUE(saved == expected);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_FALSE(fs::exists(demo + "/MAILBOX/2users.qdv"));
}

}  // namespace
}  // namespace dk::testing
