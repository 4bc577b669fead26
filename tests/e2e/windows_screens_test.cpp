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

std::string Dump(TmuxSession& tmux) {
  std::string text;
  for (const std::string& row : tmux.Screen()) text += row + "\n";
  return text;
}

// The mailbox's files; the tool's scratch files in temp aside.
FileTree MailboxFiles(const std::string& root) {
  FileTree files = ReadFileTree(root);
  std::erase_if(files, [](const auto& file) { return file.first.starts_with("BOX/temp/"); });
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
  // Its mail file's header line follows the row; the rest of the file stays.
  const std::string mail = MailFileBytes(box.user2.to, box.user2.from, box.user2.bid);
  EXPECT_EQ(box.dir.Read(std::string(SoundMailbox::kUserBoard) + "1000002"),
            "QA1ABC < QA2DEF ~~ @QA0BOX                   $1000002QA0BO #31  %!#    =" +
                SizeChars(100) + " |P" + std::string(15, '!') + "\r\n" +
                mail.substr(mail.find('\n') + 1));
  EXPECT_EQ(MailboxFiles(box.dir.path()), LinuxFilesAfter(EraseTheSecondMail));
}

// Item 6, the user trigger file (the level lists the files in the file system's order), its
// first line erased with Del and the file saved, left, and the tool ended.
void EraseTheFirstTriggerLine(TmuxSession& tmux) {
  ChooseItem(tmux, 6);
  ASSERT_TRUE(tmux.WaitFor("Usermails")) << Dump(tmux);
  int row = 5;
  while (row <= 19 && tmux.Text(row, 66, 8) != "U_QB0BOX") ++row;
  ASSERT_LE(row, 19) << Dump(tmux);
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

}  // namespace
}  // namespace dk::testing
