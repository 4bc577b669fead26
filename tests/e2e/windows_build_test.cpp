// The Windows binary (depotkeeper.exe) under Wine in tmux on the demo mailbox: the main
// screen as on a terminal, the user database paged, a record marked, erased and saved
// through the Windows file code, and the console given back with exit status 0. Its
// command line without a console: each command's output, exit status and the bytes of the
// files it writes, against those of the Linux binary on the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/program_version.h"
#include "e2e/windows_build_fixture.h"
#include "support/run_binary.h"
#include "support/sound_mailbox.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace dk::testing {
namespace {

constexpr std::size_t kUserLength = 512;
constexpr std::size_t kErasedLength = 375;
// tmux colour numbers (curses order).
constexpr int kTermRed = 1, kTermGreen = 2, kTermBlue = 4, kTermWhite = 7;

std::string Record(const std::string& file, std::size_t n) {
  return file.substr((n - 1) * kUserLength, kUserLength);
}

std::string CallOf(const std::string& record) {
  return record.substr(0, record.find('\0') < 7 ? record.find('\0') : 7);
}

// The tests of the Windows console need a console, which Wine gives only in a terminal.
TEST_F(WindowsBuildUnderWine, ConsoleTestsPassInATerminal) {
  TempDir dir;
  TmuxSession tmux;
  ASSERT_TRUE(StartUnderWine(tmux, dir.path(),
                             {build_ + "/dk_tests.exe", "--gtest_filter=WindowsConsoleTest.*"},
                             {"DK_NEED_CONSOLE=1"}))
      << tmux.lastOutput();
  EXPECT_EQ(tmux.WaitForExit(kFirstScreenMs), 0) << Dump(tmux);
}

TEST_F(WindowsBuildUnderWine, MainScreenUserBrowserSaveAndExit) {
  const std::string exe = build_ + "/depotkeeper.exe";
  ASSERT_TRUE(std::filesystem::exists(exe)) << exe;

  TempDir dir;
  dir.MakeDir("demo");
  const std::string demo = dir.Host("demo");
  ASSERT_TRUE(MakeDemoMailbox(demo));
  const std::string usersPath = demo + "/MAILBOX/users.qdv";
  const std::string before = ReadBytes(usersPath);
  ASSERT_EQ(before.size() % kUserLength, 0u);
  const std::size_t records = before.size() / kUserLength;
  ASSERT_GE(records, 31u) << "the demo has too few users to page";
  const std::string target = Record(before, 17);
  ASSERT_FALSE(CallOf(target).empty());

  TmuxSession tmux;
  ASSERT_TRUE(StartUnderWine(tmux, demo, {exe})) << tmux.lastOutput();
  ASSERT_TRUE(tmux.WaitFor("Exit", kFirstScreenMs));

  // The main screen as on a terminal: title, key values, the menu with its colours.
  EXPECT_EQ(tmux.Row(1).substr(0, 32), "Zelkor-Mailbox DepotKeeper V1.1e");
  EXPECT_NE(tmux.Row(10).find("Mailbox   : QA0BOX.#NRW.DEU.EU"), std::string::npos);
  EXPECT_EQ(tmux.Text(6, 49, 21), "USERS.QDV - Userdaten");
  EXPECT_EQ(tmux.Text(7, 2, 2), "≤≥");
  // Wine writes the grey of the console's default attribute as the terminal's default colour.
  const PaneCell title = tmux.Cell(1, 1);
  EXPECT_TRUE(title.fg == kTermWhite || title.fg == -1) << title.fg;
  EXPECT_EQ(title.bg, kTermBlue);
  EXPECT_EQ(tmux.Cell(5, 48).fg, kTermRed);  // the menu frame
  const PaneCell highlighted = tmux.Cell(6, 49);
  EXPECT_EQ(highlighted.fg, kTermRed);
  EXPECT_EQ(highlighted.bg, kTermGreen);

  tmux.SendKeys({"Enter"});  // item 1, the user database
  ASSERT_TRUE(tmux.WaitFor("User-Eintrag"));
  const std::string total = " / " + std::to_string(records) + " ";
  ASSERT_TRUE(tmux.WaitFor(" 1" + total));
  tmux.SendKeys({"Down"});
  ASSERT_TRUE(tmux.WaitFor(" 2" + total));
  tmux.SendKeys({"Up", "NPage"});
  ASSERT_TRUE(tmux.WaitFor(" 16" + total));
  EXPECT_EQ(tmux.Text(5, 1, static_cast<int>(CallOf(target).size())), CallOf(target));

  tmux.SendKeys({"IC"});  // marks record 17, the cursor moves on to 18
  ASSERT_TRUE(tmux.WaitFor(" 17" + total));
  tmux.SendKeys({"DC"});  // erases the marked record
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Text(5, 1, 9) == std::string(9, ' '); }));
  tmux.SendKeys({"F10"});  // saved (replacing users.qdv) and opened anew
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Row(21).find("Markiert") == std::string::npos; }));

  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  // The window's own buffer shows again (Wine's holds nothing the shell wrote before).
  for (const std::string& row : tmux.Screen())
    EXPECT_EQ(row.find("DepotKeeper"), std::string::npos) << row;

  const std::string after = ReadBytes(usersPath);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t n = 1; n <= records; ++n) {
    if (n == 17) continue;
    EXPECT_EQ(Record(after, n), Record(before, n)) << "record " << n;
  }
  EXPECT_EQ(Record(after, 17).substr(0, kErasedLength), std::string(kErasedLength, '\0'));
  EXPECT_FALSE(std::filesystem::exists(demo + "/MAILBOX/2users.qdv"))
      << "the working copy is left behind";
}

// The Windows processes of the tool (Wine names them after the .exe) whose current
// directory is `dir`.
std::vector<int> ToolProcessesIn(const std::string& dir) {
  std::vector<int> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    std::getline(comm, command);
    std::error_code ec;
    const auto cwd = std::filesystem::read_symlink(entry.path() / "cwd", ec);
    if (command == "depotkeeper.exe" && !ec && cwd == std::filesystem::path(dir))
      found.push_back(std::stoi(name));
  }
  return found;
}

// The terminal closed (its line hung up) while the user database is open and unchanged.
// Wine ends the process on the hang-up without a console event, so its working files stay;
// the next start makes the unchanged copy anew without asking, and leaves nothing behind.
TEST_F(WindowsBuildUnderWine, AClosedTerminalLeavesNoQuestionForTheNextStart) {
  TempDir dir;
  dir.MakeDir("demo");
  const std::string demo = dir.Host("demo");
  ASSERT_TRUE(MakeDemoMailbox(demo));
  const std::string before = ReadBytes(demo + "/MAILBOX/users.qdv");
  {
    TmuxSession tmux;
    ASSERT_TRUE(StartUnderWine(tmux, demo, {build_ + "/depotkeeper.exe"})) << tmux.lastOutput();
    ASSERT_TRUE(tmux.WaitFor("Exit", kFirstScreenMs));
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("User-Eintrag"));
    ASSERT_TRUE(std::filesystem::exists(demo + "/MAILBOX/2users.qdv"));
    ASSERT_FALSE(ToolProcessesIn(demo).empty());
  }  // the tmux server goes, and with it the terminal
  TmuxSession tmux;
  ASSERT_TRUE(tmux.WaitUntil([&] { return ToolProcessesIn(demo).empty(); }, 20000))
      << "depotkeeper.exe still runs";

  ASSERT_TRUE(StartUnderWine(tmux, demo, {build_ + "/depotkeeper.exe"})) << tmux.lastOutput();
  ASSERT_TRUE(tmux.WaitFor("Exit", kFirstScreenMs));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("User-Eintrag")) << Dump(tmux);
  EXPECT_EQ(Dump(tmux).find("Arbeitskopie"), std::string::npos) << Dump(tmux);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(demo + "/MAILBOX/2users.qdv"));
  EXPECT_FALSE(std::filesystem::exists(demo + "/MAILBOX/2users.dkn"));
  EXPECT_EQ(ReadBytes(demo + "/MAILBOX/users.qdv"), before);
}

// The terminal closed while the user database is open, in a shell that ignores the hang-up
// (a script's `trap '' HUP`, say), so that Wine's process lives on: Wine's console then fails
// the read the tool waits in, and the tool ends as on a hung-up line. Its working files go,
// except a working copy whose save failed (users.qdv read-only), which stays with its note.
TEST_F(WindowsBuildUnderWine, AClosedTerminalWhoseHangUpIsIgnoredEndsTheToolInOrder) {
  for (const bool saveFails : {false, true}) {
    SCOPED_TRACE(saveFails ? "after a failed save" : "unchanged");
    TempDir dir;
    dir.MakeDir("demo");
    const std::string demo = dir.Host("demo");
    ASSERT_TRUE(MakeDemoMailbox(demo));
    const std::string users = demo + "/MAILBOX/users.qdv";
    const std::string before = ReadBytes(users);
    if (saveFails) std::filesystem::permissions(users, std::filesystem::perms::owner_read);
    {
      TmuxSession tmux;
      tmux.SetProgram(
          {"sh", "-c", "trap '' HUP; exec \"$0\" \"$@\"", wine_, build_ + "/depotkeeper.exe"});
      ASSERT_TRUE(tmux.Start(demo, {"WINEPREFIX=" + build_ + "/wineprefix", "WINEDEBUG=-all"}))
          << tmux.lastOutput();
      ASSERT_TRUE(tmux.WaitFor("Exit", kFirstScreenMs));
      tmux.SendKeys({"Enter"});
      ASSERT_TRUE(tmux.WaitFor("User-Eintrag"));
      ASSERT_TRUE(std::filesystem::exists(demo + "/MAILBOX/2users.qdv"));
      if (saveFails) {
        tmux.SendKeys({"Down", "DC", "F10"});
        ASSERT_TRUE(tmux.WaitFor("Speichern fehlgeschlagen")) << Dump(tmux);
      }
    }  // the tmux server goes, and with it the terminal
    TmuxSession waiting;
    const bool ended = waiting.WaitUntil([&] { return ToolProcessesIn(demo).empty(); }, 20000);
    for (int pid : ToolProcessesIn(demo)) ::kill(pid, SIGKILL);
    ASSERT_TRUE(ended) << "depotkeeper.exe still runs";
    EXPECT_EQ(std::filesystem::exists(demo + "/MAILBOX/2users.qdv"), saveFails);
    EXPECT_EQ(std::filesystem::exists(demo + "/MAILBOX/2users.dkn"), saveFails);
    EXPECT_FALSE(std::filesystem::exists(demo + "/MAILBOX/.USERS.QDV.dklock"));
    EXPECT_EQ(ReadBytes(users), before);
  }
}

// The .exe is copied to the sysop's machine as it is: its debug information lies beside it.
TEST_F(WindowsBuildUnderWine, TheExeIsStrippedAndTakesLongPaths) {
  const std::string exe = ReadBytes(build_ + "/depotkeeper.exe");
  ASSERT_TRUE(exe.starts_with("MZ"));
  EXPECT_EQ(exe.find(".debug_info"), std::string::npos);
  EXPECT_NE(exe.find("depotkeeper.exe.debug"), std::string::npos) << "no link to its debug file";
  EXPECT_NE(ReadBytes(build_ + "/depotkeeper.exe.debug").find(".debug_info"), std::string::npos);
  // Its manifest lets Windows take paths past MAX_PATH.
  EXPECT_NE(exe.find("<ws2:longPathAware>true</ws2:longPathAware>"), std::string::npos);
}

TEST_F(WindowsBuildUnderWine, VersionAndHelpAreThoseOfTheLinuxBinary) {
  TempDir dir;
  for (const char* option : {"--version", "-V"}) {
    const ProgramResult result = RunExe({option});
    EXPECT_EQ(result.status, 0) << option;
    EXPECT_EQ(result.out, std::string("depotkeeper ") + kProgramVersion + "\n") << option;
    EXPECT_EQ(result.err, "") << option;
  }
  const ProgramResult help = RunExe({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Aufruf: depotkeeper")) << help.out;
  EXPECT_EQ(help.out, RunDepotKeeper({"--help"}).out);
  EXPECT_EQ(help.err, "");
  // A wrong call: the short usage on standard error and status 2.
  const ProgramResult wrong = RunExe({"--frob"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err, RunDepotKeeper({"--frob"}).err);
}

TEST_F(WindowsBuildUnderWine, CheckNamesFindingsAsOnLinuxAndChangesNoByte) {
  SoundMailbox box;
  const ProgramResult sound = RunExe({"check"});
  EXPECT_EQ(sound.status, 0) << sound.err;
  EXPECT_EQ(sound.out, "13 Dateien gelesen, 0 Befunde.\n");
  EXPECT_EQ(sound.err, "");

  // A record file of a wrong length, a leftover working copy, a mail file the list lacks.
  box.dir.Write("BOX/users.qdv", std::string(1030, '\0'));
  box.dir.Write("BOX/2users.qdv", "");
  box.dir.Write("BOX/USER/QA1ABC/1000077", "x\r\n");
  const FileTree before = ReadFileTree(box.dir.path());
  const ProgramResult damaged = RunExe({"check"});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_NE(damaged.out.find("BOX\\users.qdv: L\xC3\xA4nge 1030 Bytes"), std::string::npos)
      << damaged.out;
  EXPECT_NE(damaged.out.find("BOX\\2users.qdv: Arbeitsdatei liegengeblieben"), std::string::npos);
  EXPECT_NE(damaged.out.find("BOX\\USER\\QA1ABC\\1000077: Maildatei steht in keiner Zeile"),
            std::string::npos);
  EXPECT_TRUE(damaged.out.ends_with(" Dateien gelesen, 3 Befunde.\n")) << damaged.out;
  EXPECT_EQ(damaged.out, RunDepotKeeper({"check"}).out);
  EXPECT_EQ(ReadFileTree(box.dir.path()), before);

  // A directory named that holds no settings: the check cannot run.
  const ProgramResult nowhere = RunExe({"check", "BOX\\USER"});
  EXPECT_EQ(nowhere.status, 2);
  EXPECT_EQ(nowhere.out, "");
  EXPECT_EQ(nowhere.err, RunDepotKeeper({"check", "BOX\\USER"}).err);
}

TEST_F(WindowsBuildUnderWine, PurgeAllRemovesTheErasedMailsOfEachBoard) {
  SoundMailbox box;
  ListLine erased = box.user2;
  erased.state = 'E';
  box.dir.Write(std::string(SoundMailbox::kUserBoard) + "LIST.QDV",
                box.user1.Bytes() + erased.Bytes() + "xyz");
  const std::string freed =
      std::to_string(MailFileBytes(box.user2.to, box.user2.from, box.user2.bid).size());

  const ProgramResult result = RunExe({"purge", "--all"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "BOX\\USER\\QA1ABC: 1 Mail entfernt, " + freed +
                " Bytes frei\nBOX\\INFO\\TECH\\LINUX: 0 Mails entfernt, 0 Bytes frei\n");
  EXPECT_EQ(result.err, "");
  // The erased mail's row and file are gone; the rest, and the bytes after the last whole
  // line, stay as they were.
  EXPECT_EQ(box.dir.Read("BOX/USER/QA1ABC/LIST.QDV"), box.user1.Bytes() + "xyz");
  EXPECT_FALSE(box.dir.Exists("BOX/USER/QA1ABC/1000002"));
  EXPECT_EQ(box.dir.Read("BOX/USER/QA1ABC/1000001"),
            MailFileBytes(box.user1.to, box.user1.from, box.user1.bid));
  EXPECT_EQ(box.dir.Read("BOX/INFO/TECH/LINUX/LIST.QDV"), box.info1.Bytes());
  FileTree left = ReadFileTree(box.dir.path());
  std::erase_if(left, [](const auto& file) { return file.first.starts_with("BOX/temp/"); });
  EXPECT_EQ(left.size(), 12u) << "a file was added or removed besides the erased mail";
}

// A user tree whose boards lie deeper than MAX_PATH: the check and the purge list it level by
// level and read and write its files through the long form of their paths.
TEST_F(WindowsBuildUnderWine, CheckAndPurgeReachBoardsDeeperThanMaxPath) {
  SoundMailbox box;
  std::string deep = "BOX";
  for (char level = 'A'; level <= 'E'; ++level) deep += "/" + std::string(50, level);
  std::filesystem::create_directories(box.dir.Host(deep));
  std::filesystem::rename(box.dir.Host("BOX/USER"), box.dir.Host(deep + "/USER"));
  std::string dosDeep = deep;
  std::replace(dosDeep.begin(), dosDeep.end(), '/', '\\');
  box.dir.Write("BOX/init.qdv", std::string("BOXADDRESS QA0BOX.#NRW.DEU.EU\r\nMYCALL QA0BOX\r\n") +
                                    "USERPATH " + dosDeep + "\\USER\r\nINFOPATH BOX\\INFO\r\n");
  const std::string board = deep + "/USER/QA1ABC/";
  ASSERT_GT(box.dir.Host(board).size(), 300u);

  const ProgramResult sound = RunExe({"check"});
  EXPECT_EQ(sound.status, 0) << sound.out << sound.err;
  EXPECT_EQ(sound.out, "13 Dateien gelesen, 0 Befunde.\n");

  ListLine erased = box.user2;
  erased.state = 'E';
  box.dir.Write(board + "LIST.QDV", box.user1.Bytes() + erased.Bytes());
  const ProgramResult purged = RunExe({"purge", "--all"});
  EXPECT_EQ(purged.status, 0) << purged.err;
  const std::string freed =
      std::to_string(MailFileBytes(box.user2.to, box.user2.from, box.user2.bid).size());
  EXPECT_EQ(purged.out,
            dosDeep + "\\USER\\QA1ABC: 1 Mail entfernt, " + freed +
                " Bytes frei\nBOX\\INFO\\TECH\\LINUX: 0 Mails entfernt, 0 Bytes frei\n");
  EXPECT_EQ(box.dir.Read(board + "LIST.QDV"), box.user1.Bytes());
  EXPECT_FALSE(box.dir.Exists(board + "1000002"));
  EXPECT_TRUE(box.dir.Exists(board + "1000001"));
}

TEST_F(WindowsBuildUnderWine, SortAndAppendWriteTheBytesOfTheLinuxBinary) {
  TempDir dir;
  dir.Write("data.qdv", "HEADzz01bb02ZZ01aa03");
  dir.Write("text.txt", "pear\r\nApple\r\nbanana\r\napple");
  for (const auto& [file, size, sorted] :
       {std::tuple<const char*, const char*, const char*>{"data.qdv", "4", "HEADaa03bb02ZZ01zz01"},
        {"text.txt", "0", "Apple\r\napple\r\nbanana\r\npear\r\n"}}) {
    const ProgramResult result = RunExe({"sort", file, size});
    EXPECT_EQ(result.status, 0) << file << ": " << result.err;
    EXPECT_EQ(result.out + result.err, "") << file;
    EXPECT_EQ(dir.Read(file), sorted);
  }
  const ProgramResult missing = RunExe({"sort", "nichtda.qdv", "34"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "nichtda.qdv: Datei nicht gefunden.\n");

  const std::string target(1000, 'T');
  const std::string source = std::string(300, '\0') + "S\r\n";
  dir.Write("ziel.qdv", target);
  dir.Write("mehr.qdv", source);
  const ProgramResult appended = RunExe({"append", "ziel.qdv", "mehr.qdv"});
  EXPECT_EQ(appended.status, 0) << appended.err;
  EXPECT_EQ(appended.out, "Datei mehr.qdv wird an ziel.qdv angeh\xC3\xA4ngt...\nfertig.\n");
  EXPECT_EQ(appended.err, "");
  EXPECT_EQ(dir.Read("ziel.qdv"), target + source);
  EXPECT_EQ(dir.Read("mehr.qdv"), source);
  const ProgramResult noSource = RunExe({"append", "ziel.qdv", "nichtda.qdv"});
  EXPECT_EQ(noSource.status, 1);
  EXPECT_EQ(dir.Read("ziel.qdv"), target + source);
  EXPECT_FALSE(dir.Exists("nichtda.qdv"));
}

}  // namespace
}  // namespace dk::testing
