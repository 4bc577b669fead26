// Runs the demo mailbox generator into a temporary directory and reads what it made
// through the tool's own record layer.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "browser/load_database.h"
#include "db/database.h"
#include "db/record_layout.h"
#include "db/record_view.h"
#include "platform/dos_file.h"
#include "support/board_steps.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "text/text_helpers.h"

// POSIX leaves it to the program to declare this variable; it is handed on so that the generator
// runs in the test's own environment.
extern char** environ;

namespace dk {
namespace {

namespace fs = std::filesystem;
using testing::EnterDepth;
using testing::EnterPath;
using testing::TempDir;
using testing::TestApp;

// Runs the generator and waits for it, so the tree is complete when this returns. The result is
// true only for a normal exit with status 0; a failed start or an end by signal gives false.
bool RunMakeDemo(std::vector<std::string> args) {
  args.insert(args.begin(), std::string(DK_BINARY_DIR) + "/make_demo");
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here on. The list has to
  // end with a null pointer.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that cannot be opened gives no lines, just like an empty one, so a check for a non-empty
// result also proves that the file is there.
std::vector<std::string> TextLines(const std::string& dosName) {
  TextInput in;
  std::vector<std::string> lines;
  if (!OpenTextFile(dosName, in)) return lines;
  while (!in.AtEnd()) {
    lines.emplace_back();
    ReadTextLine(in, lines.back());
  }
  return lines;
}

// Gives each test a freshly generated mailbox and the tool's state pointed at it.
struct MakeDemoTest : ::testing::Test {
  TempDir dir;
  TestApp t;
  Database db;

  void SetUp() override {
    // When this fails, googletest does not run the test body, so no test reads a mailbox that was
    // not made.
    ASSERT_TRUE(RunMakeDemo({dir.Host("demo")}));
    // The DOS paths in these tests are relative, so the demo directory must be the current one;
    // that setting holds for the whole process.
    fs::current_path(dir.Host("demo"));
    t.app.config.mailboxPath = "MAILBOX\\";
  }
  // Chooses the database as the main menu would, sets the board path and depth, and then loads.
  // The choice and the path must be set first because the load reads them. A failed assertion here
  // leaves only this method, and the calling test goes on.
  void Open(DatabaseKind kind, int depth = 0) {
    t.app.mainMenuChoice = MainItemOf(kind);
    EnterPath(t.app.board, "");
    EnterDepth(t.app.board, depth);
    ASSERT_TRUE(LoadDatabase(t.app.console, t.app.config, t.app.board, ChosenDatabase(t.app),
                             t.app.footerNotice, db));
  }
  // Reads record n and decodes it. The raw bytes stay in db.record until the next read, and the
  // user test relies on that to look at an erased record.
  RecordView Row(std::int64_t n, std::int64_t boardLines = 0) {
    EXPECT_TRUE(db.ReadRecord(n));
    RecordView v;
    DecodeRecord(db.kind, db.record, n, {boardLines, db.insideTriggerFile()}, db.link, v);
    return v;
  }
};

TEST_F(MakeDemoTest, SettingsBesideTheMailbox) {
  EXPECT_EQ(dir.Read("demo/DPKR.CFG"),
            "QDVPATH MAILBOX\\\r\nEDITOR  vi\r\nDOS     1 \r\nSAVE    0 \r\n");
  std::set<std::string> keys;
  for (std::string line : TextLines("MAILBOX\\init.qdv")) {
    std::string value;
    SplitAtFirst(line, value, ' ');
    // The keys are compared without regard to case. The cast is needed because toupper is
    // undefined for negative char values.
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    keys.insert(line);
  }
  for (const char* key : {"BOXADDRESS", "BOXHEADER", "SYSOPCALL", "MYCALL", "USERPATH", "INFOPATH"})
    EXPECT_TRUE(keys.count(key)) << key;
  EXPECT_FALSE(TextLines("MAILBOX\\TRACE\\SYSLOG.QDV").empty());
  EXPECT_TRUE(IsDirectory("MAILBOX\\temp"));
  std::vector<std::string> temp;
  ASSERT_TRUE(ListDirectory("MAILBOX\\temp", temp));
  EXPECT_TRUE(temp.empty());
}

TEST_F(MakeDemoTest, UserDatabase) {
  Open(DatabaseKind::kUsers);
  // Record 1 is not a user, so 40 users make 41 records and the loop below starts at 2.
  EXPECT_EQ(db.recordCount, 41);
  std::set<std::string> calls;
  int erased = 0;
  int withPassword = 0;
  for (std::int64_t n = 2; n <= db.recordCount; ++n) {
    RecordView v = Row(n);
    if (v.callText.empty()) {
      ++erased;
      EXPECT_EQ(v.nameText, "");
      // Bytes 375 to 511 are 137 bytes. Erasing empties the call and the name but must not clear
      // this tail.
      EXPECT_NE(db.record.substr(375), std::string(137, '\0')) << "the rest stays";
      continue;
    }
    std::string call = v.callText;
    EXPECT_TRUE(call.starts_with("Q")) << call;
    // The insertion reports false for a call that is already in the set, so duplicates fail here.
    EXPECT_TRUE(calls.insert(call).second) << call;
    EXPECT_EQ(v.flagLine.size(), 11u);
    if (!v.passwordText.empty()) ++withPassword;
  }
  EXPECT_EQ(erased, 1);
  EXPECT_GT(withPassword, 5);
  EXPECT_EQ(Row(2).callText, "QA1BC");
}

TEST_F(MakeDemoTest, AddressAndBidDatabases) {
  Open(DatabaseKind::kBoxes);
  EXPECT_EQ(db.recordCount, 11);
  RecordView box = Row(2);
  EXPECT_EQ(box.callText, "QB0BOX.#BAY.DEU.EU");
  EXPECT_FALSE(box.headerText.empty());
  Open(DatabaseKind::kBids);
  EXPECT_EQ(db.recordCount, 301);
  EXPECT_EQ(Row(2).bidText.size(), 12u);
}

// Every mail of a list file: a mail row whose file exists, holds the header block and the
// number of bytes the list gives.
int CheckBoard(const std::string& boardDir, const std::string& listName, int& erased) {
  RecordFile list;
  EXPECT_TRUE(list.Open(boardDir + "\\" + listName, 128, false)) << boardDir;
  std::string record;
  int mails = 0;
  // A list file has no head record: its first mail is record 1, unlike in the user, address and
  // bid files.
  for (std::int64_t n = 1; n <= list.Count(); ++n) {
    list.Read(n, record);
    RecordView v;
    DecodeRecord(DatabaseKind::kUserMail, record, n, {}, {}, v);
    EXPECT_TRUE(v.isMail) << record;
    EXPECT_EQ(record.substr(126), "\r\n");
    if (v.erased == "E") ++erased;
    std::vector<std::string> lines = TextLines(boardDir + "\\" + v.fileNameText);
    EXPECT_GE(lines.size(), 10u) << v.fileNameText;
    // The expectation above does not stop the test, so this keeps lines[0] and lines[9] within
    // range and the search below from running out of line ends. The mail is not counted, so the
    // caller's total is wrong too.
    if (lines.size() < 10) continue;
    EXPECT_TRUE(lines[0].starts_with(v.boardText + " < " + v.callText + " @")) << lines[0];
    EXPECT_EQ(lines[9], "");
    std::string file;
    ReadWholeFile(boardDir + "\\" + v.fileNameText, file);
    std::size_t header = 0;
    // Steps over ten line ends, the tenth being that of the empty line, so header becomes the
    // offset of the first byte of the body.
    for (int i = 0; i < 10; ++i) header = file.find("\r\n", header) + 2;
    // A binary mail carries 80 bytes that the size in the list leaves out. With a file of 1000
    // bytes and a header of 300, the list must say 620.
    std::size_t body = file.size() - header - (v.binaryKind == BinaryKind::kBinary ? 80 : 0);
    EXPECT_EQ(body, v.mailSize) << v.fileNameText;
    if (v.binaryKind == BinaryKind::kBinary) {
      EXPECT_TRUE(file.substr(header).starts_with("#BIN#"));
    }
    if (v.binaryKind == BinaryKind::kSevenPlus) {
      EXPECT_TRUE(file.substr(header).starts_with(" go_7+. "));
    }
    ++mails;
  }
  return mails;
}

TEST_F(MakeDemoTest, BoardsWithListsAndMailFiles) {
  const std::map<std::string, std::string> boards = {
      {"MAILBOX\\USER\\QA1BC", "LIST.QDV"},        {"MAILBOX\\USER\\QB2XYZ", "LIST.QDV"},
      {"MAILBOX\\USER\\Q12AB", "LIST.QDV"},        {"MAILBOX\\USER\\Q1AB", "LIST.QDV"},
      {"MAILBOX\\INFO\\ALLE", "LIST.QDV"},         {"MAILBOX\\INFO\\TECH\\LINUX", "LIST.QDV"},
      {"MAILBOX\\INFO\\TECH\\PACKET", "LIST.QDV"}, {"MAILBOX\\INFO\\SPORT", "LIST.QDV"},
  };
  int erased = 0;
  for (const auto& [board, list] : boards) EXPECT_EQ(CheckBoard(board, list, erased), 6) << board;
  // One erased mail is expected over all eight boards together, not one in each.
  EXPECT_EQ(erased, 1);
  EXPECT_EQ(FileLength("MAILBOX\\USER\\QAA123\\LIST.QDV"), 0u);
  // The list file's spelling differs from board to board.
  EXPECT_TRUE(fs::exists("MAILBOX/User/QA1BC/LIST.QDV"));
  // The same list was reached above by its upper-case DOS name; the host path tells upper from
  // lower case on a case-sensitive file system, so it shows the real spelling.
  EXPECT_TRUE(fs::exists("MAILBOX/User/qb2xyz/list.qdv"));
}

TEST_F(MakeDemoTest, TriggerFilesReferToMailsThatExist) {
  const std::vector<std::string> triggers = {"MAILBOX\\FWD\\U_QB0BOX.QDV",
                                             "MAILBOX\\FWD\\I_QB0BOX.QDV"};
  // A trigger line gives only the short board name, so this map supplies the directory below INFO.
  // A name not listed here makes at() throw and fails the test.
  const std::map<std::string, std::string> infoDirs = {
      {"ALLE", "ALLE"}, {"LINUX", "TECH\\LINUX"}, {"PR", "TECH\\PACKET"}, {"SPORT", "SPORT"}};
  for (const std::string& trigger : triggers) {
    std::vector<std::string> lines = TextLines(trigger);
    EXPECT_FALSE(lines.empty()) << trigger;
    for (std::string board : lines) {
      std::string file;
      // A line such as "ALLE/0012345 620" is split into the board ALLE, the file 0012345 and the
      // size 620.
      SplitAtFirst(board, file, '/');
      std::string size;
      SplitAtFirst(file, size, ' ');
      const bool user = trigger.find("U_") != std::string::npos;
      const std::string dir =
          user ? "MAILBOX\\USER\\" + board : "MAILBOX\\INFO\\" + infoDirs.at(board);
      std::string list;
      ASSERT_TRUE(ReadWholeFile(dir + "\\LIST.QDV", list)) << dir;
      // In a list record the mail's number is followed directly by "<", so looking for both finds
      // the number field and not the same digits elsewhere.
      EXPECT_NE(list.find(file + "<"), std::string::npos) << board << "/" << file;
      EXPECT_TRUE(FileExists(dir + "\\" + file)) << file;
    }
  }
  EXPECT_FALSE(TextLines("MAILBOX\\FWD\\M_QC0BOX.QDV").empty());
  EXPECT_FALSE(TextLines("MAILBOX\\fwd.qdv").empty());
  EXPECT_FALSE(TextLines("MAILBOX\\bulletin.qdv").empty());
  EXPECT_FALSE(TextLines("MAILBOX\\convname.qdv").empty());
}

TEST_F(MakeDemoTest, SameTreeEveryTime) {
  ASSERT_TRUE(RunMakeDemo({dir.Host("again")}));
  std::vector<std::string> first, second;
  for (const auto& e : fs::recursive_directory_iterator(dir.Host("demo")))
    first.push_back(fs::relative(e.path(), dir.Host("demo")).string());
  for (const auto& e : fs::recursive_directory_iterator(dir.Host("again")))
    second.push_back(fs::relative(e.path(), dir.Host("again")).string());
  // A directory iterator gives its entries in no fixed order, so both lists are sorted before they
  // are compared.
  std::sort(first.begin(), first.end());
  std::sort(second.begin(), second.end());
  // Stops here if the names differ, since the loop below takes each name from the first tree and
  // reads it in both.
  ASSERT_EQ(first, second);
  for (const std::string& name : first) {
    if (fs::is_directory(dir.Host("demo/" + name))) continue;
    EXPECT_EQ(dir.Read("demo/" + name), dir.Read("again/" + name)) << name;
  }
}

TEST(MakeDemoScale, CountsFollowTheOptions) {
  TempDir dir;
  ASSERT_TRUE(RunMakeDemo({dir.Host("big"), "--users", "300", "--boards", "7", "--mails", "50",
                           "--bids", "1000", "--boxes", "3"}));
  fs::current_path(dir.Host("big"));
  // The head record comes on top of the number asked for: 300 users make 301 * 512 = 154112 bytes.
  // The address and bid files follow the same rule.
  EXPECT_EQ(FileLength("MAILBOX\\users.qdv"), 301u * 512);
  EXPECT_EQ(FileLength("MAILBOX\\hadr2.qdv"), 4u * 256);
  EXPECT_EQ(FileLength("MAILBOX\\bids2.qdv"), 1001u * 34);
  std::vector<std::string> boards;
  ASSERT_TRUE(ListDirectory("MAILBOX\\USER", boards));
  EXPECT_EQ(boards.size(), 8u) << "seven boards and the empty one";
  // Lists have no head record, so 50 mails make exactly 50 * 128 = 6400 bytes.
  EXPECT_EQ(FileLength("MAILBOX\\USER\\QA1BC\\LIST.QDV"), 50u * 128);
  std::vector<std::string> files;
  ASSERT_TRUE(ListDirectory("MAILBOX\\USER\\QA1BC", files));
  // The 50 mail files and LIST.QDV itself make 51; two mails sharing a name would give fewer.
  EXPECT_EQ(files.size(), 51u) << "every mail has a file of its own name";
}

// In turn: no directory, an option without its value, a value that is no number, and an unknown
// option.
TEST(MakeDemoScale, RefusesBadOptions) {
  TempDir dir;
  EXPECT_FALSE(RunMakeDemo({}));
  EXPECT_FALSE(RunMakeDemo({dir.Host("x"), "--users"}));
  EXPECT_FALSE(RunMakeDemo({dir.Host("x"), "--users", "many"}));
  EXPECT_FALSE(RunMakeDemo({dir.Host("x"), "--colour", "3"}));
  // An option where the directory goes is no directory to make a mailbox in.
  const std::filesystem::path before = std::filesystem::current_path();
  // A relative name would be created in the current directory, so the test moves into its
  // temporary one, where the next check looks for it.
  std::filesystem::current_path(dir.path());
  EXPECT_FALSE(RunMakeDemo({"--help"}));
  EXPECT_FALSE(std::filesystem::exists("--help"));
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace dk
