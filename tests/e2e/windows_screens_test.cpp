// The Windows binary's screens beyond the user database, walked under Wine in tmux on a small
// mailbox laid out byte by byte: a board (a mail's detail, a mail erased, saved), a trigger
// file (a line erased, saved), an import into a board and the settings dialog, each checked
// on the bytes it writes. Where the walk writes nothing that depends on the time, the
// mailbox's files must also come out as the Linux binary leaves them after the same keys.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "e2e/windows_build_fixture.h"
#include "support/list_line.h"
#include "support/run_binary.h"
#include "support/sound_mailbox.h"
#include "support/tmux_session.h"

namespace dk::testing {
namespace {

using Walk = std::function<void(TmuxSession&)>;

constexpr std::size_t kListLineLength = 128;

// The mailbox's files; the tool's scratch files in temp and the undo store aside (Windows
// keeps no versions).
FileTree MailboxFiles(const std::string& root) {
  FileTree files = ReadFileTree(root);
  std::erase_if(files, [](const auto& file) {
    return file.first.starts_with("BOX/temp/") || file.first.starts_with("BOX/.dkundo/");
  });
  return files;
}

// The Linux binary's files after the same walk on a mailbox of its own.
FileTree LinuxFilesAfter(const Walk& walk) {
  SoundMailbox box;
  TmuxSession tmux;
  EXPECT_TRUE(tmux.Start(box.dir.path()) && tmux.WaitFor("Exit")) << tmux.lastOutput();
  walk(tmux);
  return MailboxFiles(box.dir.path());
}

// Main-menu item `item` (from 1), chosen on the main screen.
void ChooseItem(TmuxSession& tmux, int item) {
  for (int i = 1; i < item; ++i) tmux.SendKeys({"Down"});
  tmux.SendKeys({"Enter"});
}

// Item 4 and the one user board, whose two mails show.
void IntoTheUserBoard(TmuxSession& tmux) {
  ChooseItem(tmux, 4);
  ASSERT_TRUE(tmux.WaitFor(" Anzahl ")) << Dump(tmux);
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor(" 1 / 2 ")) << Dump(tmux);
}

// The second mail's detail opened and left, the mail erased with Del and the board saved,
// left, and the tool ended.
void EraseTheSecondMail(TmuxSession& tmux) {
  IntoTheUserBoard(tmux);
  tmux.SendKeys({"Down"});
  ASSERT_TRUE(tmux.WaitFor(" 2 / 2 ")) << Dump(tmux);
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Dateiname : 1000002")) << Dump(tmux);
  ASSERT_TRUE(tmux.WaitFor("BID       : 1000002QA0BO")) << Dump(tmux);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return Dump(tmux).find("Dateiname") == std::string::npos; }))
      << Dump(tmux);
  tmux.SendKeys({"DC"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Text(6, 1, 8).find('E') != std::string::npos; }))
      << Dump(tmux);
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitFor("Gespeichert")) << Dump(tmux);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor(" Anzahl ")) << Dump(tmux);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Exit")) << Dump(tmux);
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST_F(WindowsBuildUnderWine, ABoardsMailErasedAndSaved) {
  SoundMailbox box;
  TmuxSession tmux;
  ASSERT_TRUE(StartExe(tmux, box.dir.path())) << tmux.lastOutput();
  EraseTheSecondMail(tmux);
  ListLine erased = box.user2;
  erased.state = 'E';
  EXPECT_EQ(box.dir.Read(std::string(SoundMailbox::kUserBoard) + "LIST.QDV"),
            box.user1.Bytes() + erased.Bytes());
  // Its mail file's header line follows the row, the mailbox's whole address kept; the rest
  // of the file stays.
  const std::string mail = MailFileBytes(box.user2.to, box.user2.from, box.user2.bid);
  EXPECT_EQ(
      box.dir.Read(std::string(SoundMailbox::kUserBoard) + "1000002"),
      "QA1ABC < QA2DEF ~~ @QA0BOX.#NRW.DEU.EU       $1000002QA0BO #31  %!#    =" + SizeChars(100) +
          " |P" + std::string(15, '!') + "\r\n" + mail.substr(mail.find('\n') + 1));
  EXPECT_EQ(MailboxFiles(box.dir.path()), LinuxFilesAfter(EraseTheSecondMail));
}

// Item 6, the user trigger file (the level lists the files in the file system's order), its
// first line erased with Del and the file saved, left, and the tool ended.
void EraseTheFirstTriggerLine(TmuxSession& tmux) {
  ChooseItem(tmux, 6);
  ASSERT_TRUE(tmux.WaitFor("Usermails")) << Dump(tmux);
  // The title can show before the level's rows do.
  int row = 20;
  ASSERT_TRUE(tmux.WaitUntil([&] {
    row = 5;
    while (row <= 19 && tmux.Text(row, 66, 8) != "U_QB0BOX") ++row;
    return row <= 19;
  })) << Dump(tmux);
  for (int i = 5; i < row; ++i) tmux.SendKeys({"Down"});
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor(" 1 / 2 ")) << Dump(tmux);
  ASSERT_EQ(tmux.Text(2, 1, 20), "BOX\\FWD\\U_QB0BOX    ") << Dump(tmux);
  ASSERT_NE(tmux.Row(5).find(" 1000001 "), std::string::npos) << Dump(tmux);
  tmux.SendKeys({"DC"});  // an erased line's row shows empty
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Row(5).find(" 1000001 ") == std::string::npos; }))
      << Dump(tmux);
  tmux.SendKeys({"F10"});  // the file is written and read again: one row is left
  ASSERT_TRUE(tmux.WaitFor(" 1 / 1 ")) << Dump(tmux);
  ASSERT_NE(tmux.Row(5).find(" 1000002 "), std::string::npos) << Dump(tmux);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor(" Anzahl ")) << Dump(tmux);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Exit")) << Dump(tmux);
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST_F(WindowsBuildUnderWine, ATriggerLineErasedAndSaved) {
  SoundMailbox box;
  TmuxSession tmux;
  ASSERT_TRUE(StartExe(tmux, box.dir.path())) << tmux.lastOutput();
  EraseTheFirstTriggerLine(tmux);
  EXPECT_EQ(box.dir.Read("BOX/FWD/U_QB0BOX.QDV"), "QA1ABC/1000002 100\r\n");
  EXPECT_EQ(box.dir.Read("BOX/FWD/I_QB0BOX.QDV"), "LINUX/1000011 100\r\n");
  EXPECT_EQ(MailboxFiles(box.dir.path()), LinuxFilesAfter(EraseTheFirstTriggerLine));
}

// The R: line's stamp of an import at this local time: "R:260305/0907z".
std::string StampAt(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "R:%y%m%d/%H%Mz", &local);
  return text;
}

// A text file imported into the user board as ASCII (F5): the list gains one line, the
// board a mail file with the mailbox's header and the text as it is.
TEST_F(WindowsBuildUnderWine, AnImportedTextFileGetsItsListLineAndMailFile) {
  SoundMailbox box;
  const std::string text = "Hallo Welt\r\nZweite Zeile \xE4\r\n";
  box.dir.Write("brief.txt", text);
  FileTree expected = MailboxFiles(box.dir.path());
  const std::string listName = std::string(SoundMailbox::kUserBoard) + "LIST.QDV";
  const std::string listBefore = box.dir.Read(listName);

  const std::time_t started = std::time(nullptr);
  TmuxSession tmux;
  ASSERT_TRUE(StartExe(tmux, box.dir.path())) << tmux.lastOutput();
  IntoTheUserBoard(tmux);
  tmux.SendKeys({"F5"});
  ASSERT_TRUE(tmux.WaitFor("ASCII")) << Dump(tmux);
  tmux.SendKeys({"Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitFor("Datei: ")) << Dump(tmux);
  tmux.SendText("brief.txt");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor(" / 3 ")) << Dump(tmux);  // the board scanned again
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor(" Anzahl ")) << Dump(tmux);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Exit")) << Dump(tmux);
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  const std::time_t ended = std::time(nullptr);

  // The new line: the mail's name and BID come from the time, the rest from the mailbox.
  const std::string list = box.dir.Read(listName);
  ASSERT_EQ(list.size(), listBefore.size() + kListLineLength);
  ASSERT_EQ(list.substr(0, listBefore.size()), listBefore);
  const std::string line = list.substr(listBefore.size());
  ListLine imported;
  imported.fileName = line.substr(0, 7);
  imported.from = "QA0BOX";
  imported.to = "QA1ABC";
  imported.atBbs = "QA0BOX";
  imported.bid = line.substr(38, 12);
  imported.size = SizeChars(static_cast<std::uint32_t>(text.size()));
  imported.title = "brief.txt";
  EXPECT_EQ(line, imported.Bytes());
  EXPECT_TRUE(imported.bid.starts_with(imported.fileName.substr(0, 3) + "QA0BOX")) << line;

  const std::string mailName = std::string(SoundMailbox::kUserBoard) + imported.fileName;
  const std::string mail = box.dir.Read(mailName);
  const std::string stamp = mail.substr(mail.find("\r\nR:") + 2, 14);
  EXPECT_TRUE(stamp == StampAt(started) || stamp == StampAt(ended)) << stamp;
  const std::string address = "QA0BOX.#NRW.DEU.EU";
  EXPECT_EQ(mail, "QA1ABC < QA0BOX @" + address + " $" + imported.bid + " #0   %!#" +
                      imported.size + " =!!! |P" + std::string(15, '!') + " \r\n" +
                      std::string(139, '.') + "\r\n" + std::string(252, '.') + "\r\n" +
                      "brief.txt\r\n" + stamp + " @:" + address + " \r\n" + "From: QA0BOX @ " +
                      address + "\r\n" + "To:   QA1ABC @ " + address + "\r\n" +
                      "X-Info: file imported by DepotKeeper V1.1e\r\n" + "X-MID: " + imported.bid +
                      "\r\n\r\n" + text);
  // Nothing else has changed.
  expected[listName] = list;
  expected[mailName] = mail;
  EXPECT_EQ(MailboxFiles(box.dir.path()), expected);
}

// Item 11: autosave switched on, the host system set to Win32, "m" typed after the editor's
// name, the settings saved and the dialog left; the main screen shows them.
void ChangeAndSaveTheSettings(TmuxSession& tmux) {
  ChooseItem(tmux, 11);
  ASSERT_TRUE(tmux.WaitFor("Speichern")) << Dump(tmux);
  tmux.SendKeys({"Down", "Down", "Down", "Enter"});  // Autosave
  tmux.SendKeys({"Up", "Enter"});                    // Betriebsystem
  ASSERT_TRUE(tmux.WaitFor("ACHTUNG")) << Dump(tmux);
  ASSERT_TRUE(tmux.WaitFor("Win32")) << Dump(tmux);
  tmux.SendKeys({"Down", "Down", "Enter"});
  tmux.SendKeys({"Up", "Enter"});  // Editor
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Text(21, 1, 2) == "vi"; })) << Dump(tmux);
  tmux.SendKeys({"Right", "Right"});
  tmux.SendText("m");
  tmux.SendKeys({"Enter"});
  tmux.SendKeys({"Down", "Down", "Down", "Down", "Enter"});  // Speichern
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Exit")) << Dump(tmux);
  ASSERT_TRUE(tmux.WaitFor("Editor    : VIM")) << Dump(tmux);
  EXPECT_TRUE(tmux.WaitFor("DOS       : Win32", 0)) << Dump(tmux);
  EXPECT_TRUE(tmux.WaitFor("Autosave  : EIN", 0)) << Dump(tmux);
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST_F(WindowsBuildUnderWine, TheSettingsDialogSavesDpkrCfg) {
  SoundMailbox box;
  TmuxSession tmux;
  ASSERT_TRUE(StartExe(tmux, box.dir.path())) << tmux.lastOutput();
  ChangeAndSaveTheSettings(tmux);
  EXPECT_EQ(box.dir.Read("DPKR.CFG"),
            "QDVPATH BOX\\\r\nEDITOR  VIM\r\nDOS     3 \r\nSAVE    1 \r\n");
  EXPECT_EQ(MailboxFiles(box.dir.path()), LinuxFilesAfter(ChangeAndSaveTheSettings));
}

}  // namespace
}  // namespace dk::testing
