// `depotkeeper erase BOARD` as the real binary on a board whose list and mail files the test
// writes out, and its erase beside a mailbox that writes the list between the tool's steps.
#include "app/board_erase.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "db/record_writes.h"
#include "platform/fault_injection.h"
#include "platform/lock_file.h"
#include "platform/temporary_names.h"
#include "support/list_line.h"
#include "support/mailbox_writes.h"
#include "support/run_binary.h"
#include "support/sound_mailbox.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::ListLine;
using testing::RunDepotKeeper;
using testing::TempDir;

constexpr const char* kBoard = "BOX/USER/QA1ABC/";
constexpr const char* kDosBoard = "BOX\\USER\\QA1ABC";
constexpr const char* kStoreName = "U+QA1ABC+LIST.QDV";

std::string Blanked(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The header line the mailbox writes for a list line (fields without blanks of their own).
std::string HeaderLine(const ListLine& m) {
  std::string afterHash = m.afterHash;
  afterHash.erase(0, afterHash.find_first_not_of(' '));
  return m.to + " < " + m.from + " ~" + m.tilde + " @" + Blanked(m.atBbs, 25) + "$" + m.bid + " #" +
         Blanked(afterHash, 4) + "%" + Blanked(m.afterPercent, 6) + "=" + Blanked(m.size, 4) + "|" +
         m.mailType + m.flags;
}

// A mail file: its header, title and, when `received` is given, the mailbox's R: line.
std::string MailBytes(const ListLine& m, const std::string& received) {
  std::string bytes = HeaderLine(m) + "\r\n" + std::string(139, '.') + "\r\n" +
                      std::string(252, '.') + "\r\n" + m.title + "\r\n";
  if (!received.empty()) bytes += "R:" + received + "z @:QA0BOX.#NRW.DEU.EU\r\n";
  return bytes + "\r\nDer Text.\r\n";
}

ListLine Mail(std::string file, std::string from, std::string title, char state = '>') {
  ListLine m;
  m.fileName = file;
  m.from = from;
  m.to = "QA1ABC";
  m.atBbs = "QA0BOX";
  m.bid = file + "QA0BO";
  m.title = title;
  m.state = state;
  return m;
}

ListLine Erased(ListLine m) {
  m.state = 'E';
  return m;
}

// A user board of five mails: 1 and 3 from 2020 (3 by its file's time, having no R: line),
// 2 and 5 from 2024, 4 old but erased already.
struct EraseBoard {
  TempDir dir;
  std::vector<ListLine> mails = {Mail("1000001", "QA2DEF", "Alt"), Mail("1000002", "QA3GHI", "Neu"),
                                 Mail("1000003", "QA2DEF", "Flohmarkt"),
                                 Mail("1000004", "QA2DEF", "Weg", 'E'),
                                 Mail("1000005", "QA2DEF", "Neuer")};
  const char* received[5] = {"200105/0930", "240229/1015", "", "200101/0000", "240301/0800"};
  testing::FileTree mailFiles;

  EraseBoard() {
    dir.Write("DPKR.CFG", testing::kSoundConfig);
    dir.Write("BOX/init.qdv", testing::kSoundInit);
    dir.MakeDir("BOX/temp");
    dir.MakeDir("BOX/INFO");
    for (std::size_t i = 0; i < mails.size(); ++i)
      dir.Write(kBoard + mails[i].fileName, MailBytes(mails[i], received[i]));
    const timespec times[2] = {{1600000000, 0}, {1600000000, 0}};  // 13.09.2020
    ::utimensat(AT_FDCWD, dir.Host(std::string(kBoard) + "1000003").c_str(), times, 0);
    dir.Write(std::string(kBoard) + "LIST.QDV", Lines(mails));
    mailFiles = MailFiles();
  }
  static std::string Lines(const std::vector<ListLine>& lines) {
    std::string all;
    for (const ListLine& m : lines) all += m.Bytes();
    return all;
  }
  std::string List() const { return dir.Read(std::string(kBoard) + "LIST.QDV"); }
  std::string ListHost() const { return dir.Host(std::string(kBoard) + "LIST.QDV"); }
  testing::FileTree MailFiles() const {
    testing::FileTree files;
    for (const auto& [name, bytes] : testing::ReadFileTree(dir.Host(kBoard)))
      if (name != "LIST.QDV" && !name.starts_with(".")) files[name] = bytes;
    return files;
  }
  // The mails with those of `erased` (numbers from 1) marked "E".
  std::string ListWith(std::set<int> erased) const {
    std::vector<ListLine> lines = mails;
    for (int n : erased) lines[n - 1] = Erased(lines[n - 1]);
    return Lines(lines);
  }
  // Nothing of the tool's own left: no lock, no work list, no temporary.
  void ExpectNothingLeft() const {
    EXPECT_TRUE(std::filesystem::is_empty(dir.Host("BOX/temp")));
    for (const auto& [name, bytes] : testing::ReadFileTree(dir.Host("BOX")))
      EXPECT_EQ(name.find("/."), std::string::npos) << name;
  }
};

TEST(BoardErase, ErasesTheMailsTakenByDateTitleAndSender) {
  const struct {
    std::vector<std::string> where;
    std::set<int> erased;
  } cases[] = {
      {{"date<2021-01-01"}, {1, 3}},  // 4 is erased already
      {{"title~FLOH"}, {3}},
      {{"from=qa3ghi"}, {2}},
      {{"from=QA2DEF", "date>=2024-03-01"}, {5}},
      {{"date=2024-02-29"}, {2}},
      {{"title~nirgends"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where[0]);
    EraseBoard box;
    std::vector<std::string> args = {"erase", "QA1ABC"};
    for (const std::string& where : c.where) args.insert(args.end(), {"--where", where});
    const auto result = RunDepotKeeper(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, std::string(kDosBoard) + ": " + std::to_string(c.erased.size()) +
                              (c.erased.size() == 1 ? " Mail" : " Mails") + " gel\xC3\xB6scht\n");
    EXPECT_EQ(box.List(), box.ListWith(c.erased));
    // The mail files stay as they are: their header lines match their lines already.
    EXPECT_EQ(box.MailFiles(), box.mailFiles);
    box.ExpectNothingLeft();
  }
}

TEST(BoardErase, AnInfoBoardInAGroupAndTheBytesAfterTheLastLine) {
  EraseBoard box;
  const std::string info = "BOX/INFO/TECH/LINUX/";
  const ListLine mail = Mail("1000011", "QA2DEF", "Kernel");
  box.dir.Write(info + "1000011", MailBytes(mail, "190101/1200"));
  box.dir.Write(info + "LIST.QDV", mail.Bytes() + "\x1A");
  const auto result = RunDepotKeeper({"erase", "LINUX", "--where", "date<-365"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "BOX\\INFO\\TECH\\LINUX: 1 Mail gel\xC3\xB6scht\n");
  EXPECT_EQ(box.dir.Read(info + "LIST.QDV"), Erased(mail).Bytes() + "\x1A");
  EXPECT_EQ(box.dir.Read(info + "1000011"), MailBytes(mail, "190101/1200"));
}

// The save is F10's: the header line of an erased mail whose file does not match its line is
// put in line with it, the rest of the file as it was; the other mails stay untouched.
TEST(BoardErase, AnErasedMailsHeaderIsPutInLineAsF10Does) {
  EraseBoard box;
  const std::string rest = "\r\n...\r\n...\r\nAlt\r\nR:200105/0930z @:QA0BOX\r\n\r\nText\r\n";
  box.dir.Write(std::string(kBoard) + "1000001", "QA1ABC < QA2DEF @QA0BOX.#NRW.DEU.EU" + rest);
  const auto result = RunDepotKeeper({"erase", "QA1ABC", "--where", "file=1000001"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(box.List(), box.ListWith({1}));
  testing::FileTree expected = box.mailFiles;
  // The list's six characters begin the header's address, which stays whole.
  std::string header = HeaderLine(box.mails[0]);
  header.replace(header.find(" @") + 2, 25, "QA0BOX.#NRW.DEU.EU       ");
  expected["1000001"] = header + rest;
  EXPECT_EQ(box.MailFiles(), expected);
}

// The erase keeps the list it replaced in the undo store as F10 does: `undo` brings the
// erased mails back, and a mail the mailbox appended since stays.
TEST(BoardErase, IsKeptAsAVersionThatUndoTakesBack) {
  EraseBoard box;
  const auto erase = RunDepotKeeper({"erase", "QA1ABC", "--where", "date<2021-01-01"});
  ASSERT_EQ(erase.status, 0) << erase.err;
  EXPECT_EQ(erase.err, "");
  const ListLine arrived = Mail("1000006", "QA2DEF", "Neu da");
  box.dir.Write(std::string(kBoard) + "LIST.QDV", box.List() + arrived.Bytes());

  const auto list = RunDepotKeeper({"undo", "--list"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("U\\QA1ABC\\LIST.QDV"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("F10: 0 Mails ge\xC3\xA4ndert, 2 gel\xC3\xB6scht"), std::string::npos)
      << list.out;
  const auto undo = RunDepotKeeper({"undo"});
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(box.List(), EraseBoard::Lines(box.mails) + arrived.Bytes());
  EXPECT_EQ(box.MailFiles(), box.mailFiles);
}

TEST(BoardErase, DryRunCountsAndWritesNothingNorTakesTheLock) {
  EraseBoard box;
  const std::string before = box.List();
  FileLock held;  // this test's process runs: the lock is held
  ASSERT_TRUE(held.Take(std::string(kDosBoard) + "\\LIST.QDV", nullptr));
  for (const auto& [where, out] :
       {std::pair<std::string, std::string>{"date<2021-01-01", ": 2 Mails w\xC3\xBCrden"},
        {"title=Neu", ": 1 Mail w\xC3\xBCrde"},
        {"title=nichts", ": 0 Mails w\xC3\xBCrden"}}) {
    const auto result = RunDepotKeeper({"erase", "QA1ABC", "--where", where, "--dry-run"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kDosBoard + out + " gel\xC3\xB6scht\n");
  }
  EXPECT_EQ(box.List(), before);
  EXPECT_EQ(box.MailFiles(), box.mailFiles);
}

TEST(BoardErase, RefusedWhileAnotherDepotKeeperHoldsTheBoard) {
  EraseBoard box;
  const std::string before = box.List();
  {
    FileLock held;
    ASSERT_TRUE(held.Take(std::string(kDosBoard) + "\\LIST.QDV", nullptr));
    const auto locked = RunDepotKeeper({"erase", "QA1ABC", "--where", "date<2021-01-01"});
    EXPECT_EQ(locked.status, 2);
    EXPECT_EQ(locked.out, "");
    EXPECT_EQ(locked.err, std::string(kDosBoard) +
                              ": in Arbeit bei einem anderen DepotKeeper (Prozess " +
                              std::to_string(::getpid()) + ")\n");
    EXPECT_EQ(box.List(), before);
  }
  // A board that is not there, and one without a list.
  const auto missing = RunDepotKeeper({"erase", "QA9ZZZ", "--where", "date<2021-01-01"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "depotkeeper erase: QA9ZZZ: Board nicht gefunden\n");
  box.dir.MakeDir("BOX/USER/QA1NIL");
  const auto noList = RunDepotKeeper({"erase", "QA1NIL", "--where", "date<2021-01-01"});
  EXPECT_EQ(noList.status, 1);
  EXPECT_NE(noList.err.find("BOX\\USER\\QA1NIL: keine LIST.QDV"), std::string::npos) << noList.err;
  EXPECT_TRUE(std::filesystem::is_empty(box.dir.Host("BOX/USER/QA1NIL")));
  // A FIFO in the list's place is never opened: nothing waits.
  ASSERT_EQ(::mkfifo(box.dir.Host("BOX/USER/QA1NIL/LIST.QDV").c_str(), 0600), 0);
  const auto fifo =
      RunDepotKeeper({"erase", "QA1NIL", "--where", "date<2021-01-01"}, std::chrono::seconds(10));
  EXPECT_FALSE(fifo.timedOut);
  EXPECT_EQ(fifo.status, 1);
  EXPECT_NE(fifo.err.find("BOX\\USER\\QA1NIL: keine LIST.QDV"), std::string::npos) << fifo.err;
  ASSERT_EQ(::unlink(box.dir.Host("BOX/USER/QA1NIL/LIST.QDV").c_str()), 0);
  // A condition on a field mails do not have is a wrong call.
  const auto wrong = RunDepotKeeper({"erase", "QA1ABC", "--where", "lastlogin<-30"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("Aufruf: depotkeeper"), std::string::npos) << wrong.err;
  EXPECT_EQ(box.List(), before);
  box.ExpectNothingLeft();
  // Without the mailbox's temp directory there is no room for the work list.
  std::filesystem::remove(box.dir.Host("BOX/temp"));
  const auto noTemp = RunDepotKeeper({"erase", "QA1ABC", "--where", "date<2021-01-01"});
  EXPECT_EQ(noTemp.status, 1);
  EXPECT_EQ(noTemp.out, "");
  EXPECT_NE(noTemp.err.find("BOX\\USER\\QA1ABC: BOX\\temp\\dkerase"), std::string::npos)
      << noTemp.err;
  EXPECT_NE(noTemp.err.find(".tmp nicht geschrieben, nichts gel\xC3\xB6scht\n"), std::string::npos)
      << noTemp.err;
  EXPECT_EQ(box.List(), before);
  EXPECT_FALSE(box.dir.Exists("BOX/USER/QA1ABC/.LIST.QDV.dklock"));
}

// The host path of erase's work list of the board: the mailbox's temp directory, named after
// the board.
std::string WorkListHost(const TempDir& dir) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(HashBytes(kDosBoard)));
  return dir.Host("BOX/temp/dkerase" + std::string(hex) + ".tmp");
}

// A link or a FIFO planted at the name of the work list is never written through, opened or
// taken away: erase stops there, with nothing erased, and the file the link points to stays.
TEST(BoardErase, APlantedLinkOrFifoAtTheWorkListStopsIt) {
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "link" : "FIFO");
    EraseBoard box;
    const std::string before = box.List();
    box.dir.Write("outside", "not the tool's");
    const std::string planted = WorkListHost(box.dir);
    if (link) {
      std::filesystem::create_symlink(box.dir.Host("outside"), planted);
    } else {
      ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
    }
    const auto result =
        RunDepotKeeper({"erase", "QA1ABC", "--where", "date<2021-01-01"}, std::chrono::seconds(10));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(".tmp nicht geschrieben, nichts gel\xC3\xB6scht\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(box.List(), before);
    EXPECT_EQ(box.dir.Read("outside"), "not the tool's");
    EXPECT_TRUE(std::filesystem::symlink_status(planted).type() ==
                (link ? std::filesystem::file_type::symlink : std::filesystem::file_type::fifo));
    EXPECT_FALSE(box.dir.Exists("BOX/USER/QA1ABC/.LIST.QDV.dklock"));
  }
}

// Whether the tool has begun the temporary it renames over the board's file `name`.
bool WritingTemporaryOf(const TempDir& dir, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(dir.Host(kBoard))) {
    const std::string file = entry.path().filename().string();
    if (file.starts_with("." + name + ".") && IsReplacementTemporary(file)) return true;
  }
  return false;
}

bool RewriteList(const EraseBoard& box, const std::string& bytes) {
  std::ofstream file(box.ListHost(), std::ios::binary | std::ios::trunc);
  file << bytes;
  file.close();
  return !file.fail();
}

constexpr std::size_t kLine = 128;

RecordSelection OldFromQa2def() {
  std::string why;
  return *ParseSelection(DatabaseKind::kUserMail, {"from=QA2DEF", "date<2021-01-01"}, 20000, &why);
}

// The mailbox writes the list once, after erase has chosen mails 1 and 3, while the tool
// writes the temporary that goes in the list's place: each case is what it writes, and
// what erase must make of it.
TEST(BoardErase, ALineTheMailboxChangedMeanwhileIsTestedAgain) {
  const ListLine appended = Mail("1000006", "QA2DEF", "Neu da");
  const struct {
    const char* name;
    std::vector<ListLine> written;  // the list as the mailbox writes it
    std::set<int> erased;           // lines (from 1) of `written` erased
    std::string told;               // on standard error
  } cases[] = {
      {"changed but still taken",
       {Mail("1000001", "QA2DEF", "Alt, gelesen"), Mail("1000002", "QA3GHI", "Neu"),
        Mail("1000003", "QA2DEF", "Flohmarkt"), Mail("1000004", "QA2DEF", "Weg", 'E'),
        Mail("1000005", "QA2DEF", "Neuer")},
       {1, 3},
       ""},
      {"changed and no longer taken",
       {Mail("1000001", "QA9NEW", "Alt"), Mail("1000002", "QA3GHI", "Neu"),
        Mail("1000003", "QA2DEF", "Flohmarkt"), Mail("1000004", "QA2DEF", "Weg", 'E'),
        Mail("1000005", "QA2DEF", "Neuer")},
       {3},
       "BOX\\USER\\QA1ABC: Nr. 1 1000001 von der Mailbox ge\x84ndert, nicht gel\x94scht\n"},
      {"another mail in its place",
       {Mail("1000009", "QA2DEF", "Alt"), Mail("1000002", "QA3GHI", "Neu"),
        Mail("1000003", "QA2DEF", "Flohmarkt"), Mail("1000004", "QA2DEF", "Weg", 'E'),
        Mail("1000005", "QA2DEF", "Neuer")},
       {3},
       "BOX\\USER\\QA1ABC: Nr. 1 1000001 von der Mailbox entfernt, nicht gel\x94scht\n"},
      {"a line appended, one not chosen changed",
       {Mail("1000001", "QA2DEF", "Alt"), Mail("1000002", "QA3GHI", "Neu, gelesen"),
        Mail("1000003", "QA2DEF", "Flohmarkt"), Mail("1000004", "QA2DEF", "Weg", 'E'),
        Mail("1000005", "QA2DEF", "Neuer"), appended},
       {1, 3},
       ""},
      {"erased by the mailbox itself",
       {Mail("1000001", "QA2DEF", "Alt, weg", 'E'), Mail("1000002", "QA3GHI", "Neu"),
        Mail("1000003", "QA2DEF", "Flohmarkt"), Mail("1000004", "QA2DEF", "Weg", 'E'),
        Mail("1000005", "QA2DEF", "Neuer")},
       {3},
       ""},
      {"the first line purged",
       {Mail("1000002", "QA3GHI", "Neu"), Mail("1000003", "QA2DEF", "Flohmarkt"),
        Mail("1000004", "QA2DEF", "Weg", 'E'), Mail("1000005", "QA2DEF", "Neuer")},
       {2},
       "BOX\\USER\\QA1ABC: Nr. 1 1000001 von der Mailbox entfernt, nicht gel\x94scht\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EraseBoard box;
    ToolConfig config;
    config.mailboxPath = "BOX\\";
    bool played = false;
    RunBeforeFileChanges([&](std::int64_t) {
      if (!played && WritingTemporaryOf(box.dir, "LIST.QDV"))
        played = RewriteList(box, EraseBoard::Lines(c.written));
    });
    StringOutput out;
    StringOutput err;
    const int status = EraseMails(config, {kDosBoard, DatabaseKind::kUserMail}, kStoreName,
                                  OldFromQa2def(), false, out, err);
    ResetFileChanges();
    ASSERT_TRUE(played);

    std::vector<ListLine> expected = c.written;
    for (int n : c.erased) expected[n - 1] = Erased(expected[n - 1]);
    EXPECT_EQ(box.List(), EraseBoard::Lines(expected));
    EXPECT_EQ(err.text(), c.told) << out.text();
    EXPECT_EQ(status, c.told.empty() ? 0 : 1);
    EXPECT_EQ(out.text(), std::string(kDosBoard) + ": " + std::to_string(c.erased.size()) +
                              (c.erased.size() == 1 ? " Mail" : " Mails") + " gel\x94scht\n");
    box.ExpectNothingLeft();
  }
}

// A mailbox that changes a chosen line at every step of every write: it wins, nothing is
// erased, and the list is as it wrote it last.
TEST(BoardErase, AMailboxThatKeepsWritingWinsAndNothingIsErased) {
  EraseBoard box;
  ToolConfig config;
  config.mailboxPath = "BOX\\";
  int reads = 0;
  std::vector<ListLine> written = box.mails;
  RunBeforeFileChanges([&](std::int64_t) {
    if (!WritingTemporaryOf(box.dir, "LIST.QDV")) return;
    written[0].title = "Alt, " + std::to_string(++reads) + " mal gelesen";
    (void)testing::WriteInPlace(box.ListHost(), 0, written[0].Bytes());
  });
  StringOutput out;
  StringOutput err;
  const int status = EraseMails(config, {kDosBoard, DatabaseKind::kUserMail}, kStoreName,
                                OldFromQa2def(), false, out, err);
  ResetFileChanges();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(err.text(), "BOX\\USER\\QA1ABC: LIST.QDV \x84ndert sich laufend, nichts gel\x94scht\n");
  EXPECT_GE(reads, 3);
  EXPECT_EQ(box.List(), EraseBoard::Lines(written));
  EXPECT_EQ(box.MailFiles(), box.mailFiles);
  box.ExpectNothingLeft();
}

// The disk fills up while the list is written: it stays as it was. Or while the header of
// mail 1, which does not match its line, is put in line with it as F10 does: the list is
// written then, the mail file stays as it was, and erase says so.
TEST(BoardErase, AFullDiskLeavesEachFileAsItWas) {
  for (const std::string file : {"LIST.QDV", "1000001"}) {
    SCOPED_TRACE(file);
    EraseBoard box;
    const std::string otherHeader =
        "QA1ABC < QA2DEF @QA0BOX.#NRW.DEU.EU $1000001QA0BO\r\n...\r\n...\r\nAlt\r\n"
        "R:200105/0930z @:QA0BOX.#NRW.DEU.EU\r\n\r\nText\r\n";
    box.dir.Write(std::string(kBoard) + "1000001", otherHeader);
    const std::string before = box.List();
    ToolConfig config;
    config.mailboxPath = "BOX\\";
    bool full = false;
    RunBeforeFileChanges([&](std::int64_t change) {
      if (!full && WritingTemporaryOf(box.dir, file)) {
        full = true;
        FailWritesFromFileChange(change);
      }
    });
    StringOutput out;
    StringOutput err;
    const int status = EraseMails(config, {kDosBoard, DatabaseKind::kUserMail}, kStoreName,
                                  OldFromQa2def(), false, out, err);
    ResetFileChanges();
    ASSERT_TRUE(full);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(box.dir.Read(std::string(kBoard) + "1000001"), otherHeader);
    if (file == "LIST.QDV") {
      EXPECT_EQ(out.text(), "");
      EXPECT_EQ(err.text(), "BOX\\USER\\QA1ABC: LIST.QDV nicht geschrieben, nichts gel\x94scht!\n");
      EXPECT_EQ(box.List(), before);
    } else {
      EXPECT_EQ(out.text(), "BOX\\USER\\QA1ABC: 2 Mails gel\x94scht\n");
      EXPECT_EQ(err.text(), "BOX\\USER\\QA1ABC: nicht alle Maildateien geschrieben\n");
      EXPECT_EQ(box.List(), box.ListWith({1, 3}));
    }
    box.ExpectNothingLeft();
  }
}

std::string ReadAll(const std::string& hostPath) {
  std::ifstream file(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A mailbox process of its own that keeps receiving mails, each a line appended, while the
// binary erases: whatever the timing, every line it appended is in the list, in its order,
// and the chosen mails are erased (or, when erase gave up, nothing is).
TEST(BoardErase, AMailboxChildAppendingMailsLosesNone) {
  EraseBoard box;
  constexpr int kAppended = 400;
  std::string appended;
  for (int i = 0; i < kAppended; ++i)
    appended += Mail(std::to_string(2000000 + i), "QA2DEF", "Neu " + std::to_string(i)).Bytes();
  const std::string list = box.ListHost();
  const pid_t child = ::fork();
  if (child == 0) {
    for (int i = 0; i < kAppended; ++i) {
      const std::string line = appended.substr(i * kLine, kLine);
      // A line that lands between the tool's last look and its rename goes with the old
      // list (the window no look can close): the mailbox finds it gone and writes it again.
      do {
        if (!testing::AppendBytes(list, line)) ::_exit(1);
        ::usleep(1000);
      } while (ReadAll(list).find(line) == std::string::npos);
    }
    ::_exit(0);
  }
  const auto result = RunDepotKeeper({"erase", "QA1ABC", "--where", "date<2021-01-01"});
  int childStatus = 0;
  ::waitpid(child, &childStatus, 0);
  ASSERT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0);
  if (result.status == 0) {
    EXPECT_EQ(result.out, std::string(kDosBoard) + ": 2 Mails gel\xC3\xB6scht\n");
    EXPECT_EQ(box.List(), box.ListWith({1, 3}) + appended);
  } else {
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("\xC3\xA4ndert sich laufend"), std::string::npos) << result.err;
    EXPECT_EQ(box.List(), EraseBoard::Lines(box.mails) + appended);
  }
  box.ExpectNothingLeft();
}

}  // namespace
}  // namespace dk
