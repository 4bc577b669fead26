// The real binary in tmux on the demo mailbox: a binary file is imported into a user board
// as AutoBIN (F5), exported again (F6), and the exported bytes are compared with the file.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace dk::testing {
namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every byte value, NULs and line ends included; the first byte is no NUL, since an AutoBIN
// mail cannot tell leading NULs of its data from the gap after the "#BIN#" line.
std::string Payload() {
  std::string data(5000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 37 + 1) % 256);
  return data;
}

// The record count of the browser's row 20: " 1 / 7 " gives "/ 7 ".
std::string CountText(const std::string& row) {
  const std::size_t slash = row.find(" / ");
  if (slash == std::string::npos) return "";
  return row.substr(slash + 1, row.find(' ', slash + 3) - slash);
}

TEST(MailTransferEndToEnd, AutoBinImportAndExportGiveTheSameBytes) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  const std::string demo = dir.Host("demo");
  dir.MakeDir("demo");
  ASSERT_TRUE(MakeDemoMailbox(demo));
  const std::string payload = Payload();
  dir.Write("demo/in/PAYLOAD.BIN", payload);

  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(demo)) << tmux.lastOutput();
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Down", "Down", "Down", "Enter"});  // item 4, the user mail
  ASSERT_TRUE(tmux.WaitFor("Userlist-Eintrag"));
  ASSERT_TRUE(tmux.WaitFor(" Anzahl "));
  tmux.SendKeys({"Enter"});  // into the board on the first row
  ASSERT_TRUE(tmux.WaitFor(" Titel "));
  // Row 2 names the board directory: the user path (MAILBOX\USER), "\" and the board.
  std::string root = tmux.Row(2);
  root = root.substr(0, root.find_last_not_of(' ') + 1);
  ASSERT_EQ(root.rfind("MAILBOX\\USER\\", 0), 0u) << root;
  const std::string boardDir = demo + "/MAILBOX/User/" + root.substr(13);
  ASSERT_TRUE(std::filesystem::is_directory(boardDir)) << boardDir;
  const std::string before = CountText(tmux.Row(20));
  ASSERT_FALSE(before.empty()) << tmux.Row(20);
  const int mails = std::stoi(before.substr(2));

  tmux.SendKeys({"F5"});
  ASSERT_TRUE(tmux.WaitFor("AutoBIN"));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Datei: "));
  tmux.SendText("in\\PAYLOAD.BIN");
  tmux.SendKeys({"Enter"});
  const std::string after = "/ " + std::to_string(mails + 1) + " ";
  ASSERT_TRUE(tmux.WaitUntil([&] { return CountText(tmux.Row(20)) == after; })) << tmux.Row(20);

  tmux.SendKeys({"End"});  // the new mail is the last row
  ASSERT_TRUE(tmux.WaitUntil([&] {
    const std::string row = tmux.Row(20);
    return row.find(" " + std::to_string(mails + 1) + " " + after) != std::string::npos;
  })) << tmux.Row(20);
  ASSERT_TRUE(tmux.WaitFor("(BIN) in\\PAYLOAD.BIN"));
  tmux.SendKeys({"F6"});
  const std::string exported = demo + "/PAYLOAD.BIN";
  ASSERT_TRUE(tmux.WaitUntil([&] {
    return std::filesystem::exists(exported) &&
           std::filesystem::file_size(exported) == payload.size();
  }));

  tmux.SendKeys({"Escape"});  // out of the board
  ASSERT_TRUE(tmux.WaitFor(" Anzahl "));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Exit"));
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);

  EXPECT_EQ(ReadBytes(exported), payload);
  // The board holds the new mail: its list line names it, and its file carries the data.
  std::string listName;
  for (const auto& e : std::filesystem::directory_iterator(boardDir)) {
    std::string name = e.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "LIST.QDV") listName = e.path().string();
  }
  ASSERT_FALSE(listName.empty());
  const std::string list = ReadBytes(listName);
  ASSERT_EQ(list.size(), 128u * static_cast<std::size_t>(mails + 1));
  const std::string entry = list.substr(list.size() - 128);
  EXPECT_EQ(entry.substr(78, 20), "(BIN) in\\PAYLOAD.BIN");
  const std::string mail = ReadBytes(boardDir + "/" + entry.substr(0, 7));
  EXPECT_TRUE(mail.ends_with(payload));
  EXPECT_NE(mail.find("#BIN#5000#in\\PAYLOAD.BIN\n"), std::string::npos);
}

}  // namespace
}  // namespace dk::testing
