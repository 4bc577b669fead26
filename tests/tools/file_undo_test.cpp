// Sorts and appends of the files of the mailbox directory kept in the undo store, and
// `depotkeeper undo` taking them back: the real binary in a temporary mailbox, the mailbox
// played by the test writing the file between the commands.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_screen.h"
#include "app/undo_command.h"
#include "platform/fault_injection.h"
#include "platform/keys.h"
#include "platform/text_output.h"
#include "support/fault_sweep.h"
#include "support/record_bytes.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "tools/sort_file.h"

namespace dk {
namespace {

namespace fs = std::filesystem;
using testing::Padded;
using testing::RunDepotKeeper;
using testing::TempDir;

constexpr const char* kConfig = "QDVPATH BOX\\\r\nEDITOR  vi\r\nDOS     1 \r\nSAVE    0 \r\n";
constexpr const char* kUsersPath = "BOX/users.qdv";
constexpr const char* kLogPath = "BOX/log.txt";
constexpr std::size_t kUser = 512;
constexpr std::size_t kErased = 375;

// The command line writes its texts in UTF-8.
constexpr const char* kChangedSince = "Nicht zurückgenommen: Datei seither geändert";
constexpr const char* kRecordSortSummary = "USERS.QDV  sort: Blöcke zu 512 Bytes sortiert";

// A user record: the call, then bytes of `fill`.
std::string User(const std::string& call, char fill) {
  return Padded(call, 7) + std::string(kUser - 7, fill);
}

// The first record is the mailbox's own and stays first; the others sort by call.
const std::string kHeader = User("DB0BOX", '#');
const std::string kUnsorted =
    kHeader + User("QC300", 'c') + User("QA100", 'a') + User("QB200", 'b');
const std::string kSorted = kHeader + User("QA100", 'a') + User("QB200", 'b') + User("QC300", 'c');

void WriteMailbox(const TempDir& dir) {
  dir.Write("DPKR.CFG", kConfig);
  dir.MakeDir("BOX");
}

std::vector<std::string> StoreEntries(const TempDir& dir) {
  std::vector<std::string> names;
  if (!fs::is_directory(dir.Host("BOX/.dkundo"))) return names;
  for (const auto& e : fs::directory_iterator(dir.Host("BOX/.dkundo")))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

ino_t InodeOf(const TempDir& dir, const std::string& path) {
  struct stat st;
  return ::stat(dir.Host(path).c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string Line(const std::string& text, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t i = 1; i < n && at != std::string::npos; ++i) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return {};
  return text.substr(at, text.find('\n', at) - at);
}

struct SortCase {
  const char* path;
  const char* size;
  std::string before;
  std::string sorted;
  std::string summary;  // what `undo --list` says of it
};

const SortCase kSorts[] = {
    {kUsersPath, "512", kUnsorted, kSorted, kRecordSortSummary},
    {kLogPath, "0", "pear\r\nApple\r\nbanana\r\n", "Apple\r\nbanana\r\npear\r\n",
     "LOG.TXT  sort: Textzeilen sortiert"},
};

// The sort keeps the file it replaced as a second name of its inode: its last look does
// not take that link for a write (the sort succeeds without a word). `undo` puts the bytes
// back exactly; taken back again, the sorted file returns, and once more the old one.
TEST(FileUndo, SortTakenBackGivesTheBytesBackAndTheUndoCanBeUndone) {
  for (const SortCase& c : kSorts) {
    SCOPED_TRACE(c.path);
    TempDir dir;
    WriteMailbox(dir);
    dir.Write(c.path, c.before);
    const ino_t old = InodeOf(dir, c.path);
    const auto sort = RunDepotKeeper({"sort", c.path, c.size});
    EXPECT_EQ(sort.status, 0) << sort.err;
    EXPECT_EQ(sort.out + sort.err, "");
    EXPECT_EQ(dir.Read(c.path), c.sorted);
    const std::string store = dir.Host("BOX/.dkundo/") + StoreEntries(dir).at(0);
    EXPECT_EQ(InodeOf(dir, fs::relative(store + "/version", dir.path()).string()), old);

    const auto list = RunDepotKeeper({"undo", "--list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_TRUE(list.out.starts_with("1  ")) << list.out;
    EXPECT_TRUE(Line(list.out, 1).ends_with("  " + c.summary)) << list.out;

    const auto undo = RunDepotKeeper({"undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_TRUE(undo.out.starts_with("Zurückgenommen: ")) << undo.out;
    EXPECT_TRUE(undo.out.ends_with("  " + c.summary + "\n")) << undo.out;
    EXPECT_EQ(dir.Read(c.path), c.before);

    EXPECT_EQ(RunDepotKeeper({"undo"}).status, 0);
    EXPECT_EQ(dir.Read(c.path), c.sorted);
    const auto again = RunDepotKeeper({"undo", "--list"});
    EXPECT_TRUE(Line(again.out, 1).ends_with("  Zurücknahme einer Zurücknahme")) << again.out;
    EXPECT_TRUE(Line(again.out, 2).ends_with("  Zurücknahme von sort")) << again.out;
    EXPECT_TRUE(Line(again.out, 3).ends_with("  " + c.summary)) << again.out;
    EXPECT_EQ(RunDepotKeeper({"undo"}).status, 0);
    EXPECT_EQ(dir.Read(c.path), c.before);
  }
}

// Whatever the mailbox wrote after the sort, the sort is not taken back: the file stays
// as the mailbox left it and the command exits 1.
TEST(FileUndo, SortIsNotTakenBackOnceTheMailboxWroteTheFile) {
  struct MailboxWrite {
    const char* what;
    std::string file;
  };
  std::string rewritten = kSorted;
  rewritten[kUser + 300] = 'R';
  const MailboxWrite writes[] = {
      {"a byte rewritten in place", rewritten},
      {"a user appended", kSorted + User("QD400", 'd')},
      {"the last user cut off", kSorted.substr(0, 3 * kUser)},
  };
  for (const MailboxWrite& w : writes) {
    SCOPED_TRACE(w.what);
    TempDir dir;
    WriteMailbox(dir);
    dir.Write(kUsersPath, kUnsorted);
    ASSERT_EQ(RunDepotKeeper({"sort", kUsersPath, "512"}).status, 0);
    ASSERT_EQ(dir.Read(kUsersPath), kSorted);
    dir.Write(kUsersPath, w.file);
    const auto undo = RunDepotKeeper({"undo"});
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find(kChangedSince), std::string::npos) << undo.err;
    EXPECT_EQ(dir.Read(kUsersPath), w.file);
  }
}

// A version that cannot be kept (a store others may enter is no store) never stops the
// sort or the append, and the sysop is told. A file outside the mailbox directory keeps
// nothing and says nothing.
TEST(FileUndo, AVersionThatCannotBeKeptIsToldAndTheSortGoesOn) {
  TempDir dir;
  WriteMailbox(dir);
  dir.Write(kUsersPath, kUnsorted);
  dir.Write(kLogPath, "one\r\n");
  dir.Write("more.txt", "two\r\n");
  dir.MakeDir("BOX/.dkundo");
  ASSERT_EQ(::chmod(dir.Host("BOX/.dkundo").c_str(), 0755), 0);
  const std::string told = "keine Version behalten (BOX\\.dkundo: Rechte 0755 statt 0700)";

  const auto sort = RunDepotKeeper({"sort", kUsersPath, "512"});
  EXPECT_EQ(sort.status, 0);
  EXPECT_EQ(sort.err, std::string(kUsersPath) + ": " + told + "\n");
  EXPECT_EQ(dir.Read(kUsersPath), kSorted);

  const auto append = RunDepotKeeper({"append", kLogPath, "more.txt"});
  EXPECT_EQ(append.status, 0);
  EXPECT_EQ(append.err, std::string(kLogPath) + ": " + told + "\n");
  EXPECT_EQ(dir.Read(kLogPath), "one\r\ntwo\r\n");

  ASSERT_EQ(::chmod(dir.Host("BOX/.dkundo").c_str(), 0700), 0);
  dir.Write("users.qdv", kUnsorted);
  const auto outside = RunDepotKeeper({"sort", "users.qdv", "512"});
  EXPECT_EQ(outside.out + outside.err, "");
  EXPECT_EQ(dir.Read("users.qdv"), kSorted);
  EXPECT_FALSE(fs::exists(dir.Host(".dkundo")));
  EXPECT_EQ(StoreEntries(dir), std::vector<std::string>{});
}

// A disk that is full for a moment (three changes long) at any step of a sort of a file
// of the mailbox directory: the file is old or sorted, never mixed, no half entry stays in
// the store, and where the moment hits the version the sort goes through without it and
// says so.
TEST(FileUndo, AVersionThatCannotBeKeptOnAFullDiskDoesNotStopTheSort) {
  TempDir dir;
  dir.Write("DPKR.CFG", "QDVPATH \r\nEDITOR  vi\r\nDOS     1 \r\nSAVE    0 \r\n");
  auto sortOnce = [&](std::string& footer, std::string& notice) {
    fs::remove_all(dir.Host(".dkundo"));
    fs::remove(dir.Host("sort.tmp"));
    dir.Write("users.qdv", kUnsorted);
    testing::TestApp t;
    SortRecords(t.app.console, footer, "users.qdv", 512, std::string(), &notice);
  };
  std::int64_t total = 0;
  {
    std::string footer;
    std::string notice;
    testing::FaultArmed armed;
    ResetFileChanges();
    sortOnce(footer, notice);
    total = FileChangesCounted();
    ASSERT_EQ(footer + notice, "");
  }
  constexpr std::int64_t kFullFor = 3;
  int sortedWithoutVersion = 0;
  for (std::int64_t k = 1; k <= total; ++k) {
    SCOPED_TRACE("full from change " + std::to_string(k));
    std::string footer;
    std::string notice;
    {
      testing::FaultArmed armed;
      ResetFileChanges();
      RunBeforeFileChanges([k](std::int64_t change) {
        if (change == k) FailWritesFromFileChange(k);
        if (change == k + kFullFor) FailWritesFromFileChange(INT64_MAX);
      });
      sortOnce(footer, notice);
    }
    const std::string now = dir.Read("users.qdv");
    ASSERT_TRUE(now == kSorted || now == kUnsorted);
    std::vector<std::string> entries;
    if (fs::is_directory(dir.Host(".dkundo")))
      for (const auto& e : fs::directory_iterator(dir.Host(".dkundo")))
        entries.push_back(e.path().filename().string());
    for (const std::string& e : entries) EXPECT_FALSE(e.ends_with(".new")) << e;
    if (now == kUnsorted) {
      EXPECT_NE(footer, "");
    }
    if (now == kSorted && entries.empty()) {
      ++sortedWithoutVersion;
      EXPECT_TRUE(notice.starts_with("keine Version behalten")) << notice;
    }
  }
  EXPECT_GT(sortedWithoutVersion, 0);
}

struct AppendCase {
  const char* what;
  const char* path;
  std::string before;
  std::string appended;
  std::string mailboxAfter;  // what the mailbox appends after the append
  std::string undone;        // the file once the append is taken back
  const char* listed;        // what `undo --list` says of it
};

std::string ErasedUser(const std::string& user) {
  return std::string(kErased, '\0') + user.substr(kErased);
}

const std::string kTwoUsers = User("QX900", 'x') + User("QY901", 'y');

const AppendCase kAppends[] = {
    {"lines, the mailbox's line after them", kLogPath, "one\r\ntwo\r\n", "wrong\r\nlines\r\n",
     "three\r\n", "one\r\ntwo\r\nthree\r\n", "LOG.TXT  append: 14 Bytes angehängt"},
    {"users at the file's end", kUsersPath, kSorted, kTwoUsers, "", kSorted,
     "USERS.QDV  append: 1.024 Bytes angehängt"},
    // The mailbox knows its user by number: the appended users are erased in place.
    {"users, the mailbox's user after them", kUsersPath, kSorted, kTwoUsers, User("QM500", 'm'),
     kSorted + ErasedUser(User("QX900", 'x')) + ErasedUser(User("QY901", 'y')) + User("QM500", 'm'),
     "USERS.QDV  append: 1.024 Bytes angehängt"},
};

// The append notes what it added; `undo` takes out exactly those bytes and keeps what the
// mailbox wrote after them. Taken back again, the appended bytes return.
TEST(FileUndo, AppendTakenBackKeepsWhatTheMailboxWroteAfter) {
  for (const AppendCase& c : kAppends) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteMailbox(dir);
    dir.Write(c.path, c.before);
    dir.Write("more.dat", c.appended);
    const auto append = RunDepotKeeper({"append", c.path, "more.dat"});
    EXPECT_EQ(append.status, 0) << append.err;
    EXPECT_EQ(append.err, "");
    ASSERT_EQ(dir.Read(c.path), c.before + c.appended);
    const std::string mailbox = c.before + c.appended + c.mailboxAfter;
    dir.Write(c.path, mailbox);

    const auto list = RunDepotKeeper({"undo", "--list"});
    EXPECT_TRUE(Line(list.out, 1).ends_with(std::string("  ") + c.listed)) << list.out;
    const auto undo = RunDepotKeeper({"undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(dir.Read(c.path), c.undone);

    const auto again = RunDepotKeeper({"undo"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(dir.Read(c.path), mailbox);
  }
}

// A note counts among the ten operations the store keeps of a file; the oldest go first.
// The oldest kept append taken back takes out its line alone: the lines after it stay.
TEST(FileUndo, TheLastTenAppendsOfAFileAreKept) {
  TempDir dir;
  WriteMailbox(dir);
  std::string all;
  for (int n = 1; n <= 12; ++n) {
    const std::string line = "line " + std::to_string(n) + "\r\n";
    dir.Write("more.txt", line);
    ASSERT_EQ(RunDepotKeeper({"append", kLogPath, "more.txt"}).status, 0);
    if (n != 3) all += line;
  }
  std::vector<std::string> expected;
  for (int n = 3; n <= 12; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "%08d.LOG.TXT", n);
    expected.push_back(name);
  }
  EXPECT_EQ(StoreEntries(dir), expected);
  const auto undo = RunDepotKeeper({"undo", "10"});
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(dir.Read(kLogPath), all);
}

// The mailbox rewrote a byte of what was appended: nothing is taken out, exit 1.
TEST(FileUndo, AppendIsNotTakenBackOnceItsBytesChanged) {
  for (const AppendCase& c : kAppends) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteMailbox(dir);
    dir.Write(c.path, c.before);
    dir.Write("more.dat", c.appended);
    ASSERT_EQ(RunDepotKeeper({"append", c.path, "more.dat"}).status, 0);
    std::string mailbox = c.before + c.appended + c.mailboxAfter;
    mailbox[c.before.size() + c.appended.size() - 2] = 'Z';
    dir.Write(c.path, mailbox);
    const auto undo = RunDepotKeeper({"undo"});
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find(kChangedSince), std::string::npos) << undo.err;
    EXPECT_EQ(dir.Read(c.path), mailbox);
  }
}

// The mailbox writes the file while the undo's new file waits for its rename (its version
// being kept, right before the last look): the last look sees the write. A line appended
// stays, the append taken back around it; a sort is then no longer taken back at all.
TEST(FileUndo, AWriteOfTheMailboxDuringTheUndoIsKept) {
  struct During {
    const char* what;
    std::vector<std::string> make;  // the commands that make the operation
    std::string before;
    std::string added;  // what the mailbox appends during the undo
    std::string undone;
    int status;
  };
  const During cases[] = {
      {"an append",
       {"append", kLogPath, "more.txt"},
       "one\r\n",
       "three\r\n",
       "one\r\nthree\r\n",
       0},
      {"a sort",
       {"sort", kLogPath, "0"},
       "pear\r\nApple\r\n",
       "three\r\n",
       "Apple\r\npear\r\nthree\r\n",
       1},
  };
  for (const During& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteMailbox(dir);
    dir.Write(kLogPath, c.before);
    dir.Write("more.txt", "two\r\n");
    ASSERT_EQ(RunDepotKeeper(c.make).status, 0);
    int writes = 0;
    StringOutput out;
    StringOutput err;
    int status = -1;
    {
      testing::FaultArmed armed;
      RunBeforeFileChanges([&](std::int64_t) {
        if (writes == 0 && fs::exists(dir.Host("BOX/.dkundo/00000002.LOG.TXT.new"))) {
          ++writes;
          dir.Write(kLogPath, dir.Read(kLogPath) + c.added);
        }
      });
      status = RunUndoCommand(ParseCommandLine({"undo"}), out, err);
    }
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(status, c.status) << err.text();
    EXPECT_EQ(dir.Read(kLogPath), c.undone);
  }
}

// The main menu's sort keeps its version as the command does, and "Zurücknehmen" in the
// user database takes it back; a version the sort or the append cannot keep is told on the
// main screen's footer.
TEST(FileUndo, TheSortOnTheScreenIsTakenBackByTheMenuItem) {
  TempDir dir;
  // The mailbox in the current directory: the sort's name field is twelve wide.
  dir.Write("DPKR.CFG", "QDVPATH \r\nEDITOR  vi\r\nDOS     1 \r\nSAVE    0 \r\n");
  dir.MakeDir("temp");
  dir.Write("users.qdv", kUnsorted);
  testing::TestApp t;
  t.app.mainMenuChoice = MainItem::kSortFile;
  for (const char* field : {"users.qdv", "512"}) {
    t.console.Type(field);
    t.console.Press(kEnter);
  }
  EXPECT_EQ(RunMenuChoice(t.app), Next::MainScreen);
  EXPECT_EQ(t.app.footerNotice, "");
  ASSERT_EQ(dir.Read("users.qdv"), kSorted);
  ASSERT_TRUE(fs::exists(dir.Host(".dkundo/00000001.USERS.QDV/version")));

  testing::TestApp b;
  b.app.mainMenuChoice = MainItem::kUsers;
  b.console.Press(' ');
  b.console.PressScan(kScanUp);  // round to the last item
  b.console.Press(kEnter);
  testing::RunFromChoice(b.app);
  EXPECT_NE(b.Row(24).find(std::string("Zur\x81"
                                       "ckgenommen: sort: Bl\x94"
                                       "cke zu 512 Bytes sortiert")),
            std::string::npos)
      << b.Row(24);
  EXPECT_EQ(dir.Read("users.qdv"), kUnsorted);

  // A store others may enter keeps nothing; the footer says so, the sort and the append go
  // on.
  ASSERT_EQ(::chmod(dir.Host(".dkundo").c_str(), 0755), 0);
  const std::string told = "keine Version behalten (.dkundo: Rechte 0755 statt 0700)";
  testing::TestApp again;
  again.app.mainMenuChoice = MainItem::kSortFile;
  for (const char* field : {"users.qdv", "512"}) {
    again.console.Type(field);
    again.console.Press(kEnter);
  }
  EXPECT_EQ(RunMenuChoice(again.app), Next::MainScreen);
  EXPECT_EQ(again.app.footerNotice, "users.qdv: " + told);
  EXPECT_EQ(dir.Read("users.qdv"), kSorted);

  dir.Write("log.txt", "one\r\n");
  dir.Write("more.txt", "two\r\n");
  testing::TestApp append;
  append.app.mainMenuChoice = MainItem::kAppendFile;
  for (const char* field : {"log.txt", "more.txt"}) {
    append.console.Type(field);
    append.console.Press(kEnter);
  }
  EXPECT_EQ(RunMenuChoice(append.app), Next::MainScreen);
  EXPECT_EQ(append.app.footerNotice, "log.txt: " + told);
  EXPECT_EQ(dir.Read("log.txt"), "one\r\ntwo\r\n");
}

}  // namespace
}  // namespace dk
