// The append beside the running mailbox: a child process appends its records to the
// target with O_APPEND while the tool appends a large file; the file to append changes
// while it is read; the disk fills up with and without the mailbox appending meanwhile.
#include "tools/append_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/fault_injection.h"
#include "support/file_size_limit.h"
#include "support/mailbox_writes.h"
#include "support/temp_dir.h"
#include "tools/append_files.h"

namespace dk {
namespace {

using testing::AppendBytes;
using testing::FileSizeLimit;
using testing::TempDir;

// Record `n` of a writer: `length` bytes (at least 12) made of its letter and number, the
// last one an LF, so both records and lines can be told apart and checked whole.
std::string Record(char writer, int n, std::size_t length) {
  char head[16];
  std::snprintf(head, sizeof head, "%c%09d", writer, n);
  std::string record(length, static_cast<char>('a' + n % 26));
  record.replace(0, 10, head);
  record.back() = '\n';
  return record;
}

// The mailbox: appends records of its own with O_APPEND, as a C library's mode "a" does,
// from the moment it is started until it is told to stop; gives how many it wrote.
class AppendingChild {
 public:
  AppendingChild(const std::string& path, std::size_t length) {
    if (::pipe(stop_) != 0 || ::pipe(report_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) Run(path, length);
    ::close(stop_[0]);
    ::close(report_[1]);
    char started;
    started_ = ::read(report_[0], &started, 1) == 1;
  }

  bool started() const { return started_; }

  int Stop() {
    ::close(stop_[1]);
    int count = -1;
    if (::read(report_[0], &count, sizeof count) != sizeof count) count = -1;
    ::close(report_[0]);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? count : -1;
  }

 private:
  [[noreturn]] void Run(const std::string& path, std::size_t length) {
    ::close(stop_[1]);
    ::close(report_[0]);
    ::fcntl(stop_[0], F_SETFL, O_NONBLOCK);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    int count = 0;
    bool ok = fd >= 0;
    for (char c; ok && ::read(stop_[0], &c, 1) < 0;) {
      const std::string record = Record('M', count, length);
      ok = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
      if (ok && count++ == 0) ok = ::write(report_[1], "s", 1) == 1;
      ::usleep(200);
    }
    ok = ok && ::write(report_[1], &count, sizeof count) == sizeof count;
    ::_exit(ok ? 0 : 1);
  }

  int stop_[2] = {-1, -1};
  int report_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool started_ = false;
};

struct LiveTarget {
  const char* name;
  std::size_t sourceRecord;   // the file to append is made of records of this length
  std::size_t mailboxRecord;  // the mailbox appends records of this length
};

// The target holds, after its old bytes, the records of both sides, each whole, the tool's
// in their order: records of the target's length for a record file, lines for any other.
TEST(AppendCopy, AMailboxAppendingMeanwhileGetsItsRecordsBetweenTheToolsWhole) {
  const LiveTarget targets[] = {
      {"BIDS2.QDV", 34, 34},
      {"notes.txt", 61, 23},  // lines of two lengths: a piece ends at a line's end
  };
  for (const LiveTarget& t : targets) {
    TempDir dir;
    const std::string old = Record('O', 0, t.sourceRecord);
    dir.Write(t.name, old);
    std::string source;
    const int sourceRecords = static_cast<int>((20 << 20) / t.sourceRecord);
    for (int i = 0; i < sourceRecords; ++i) source += Record('S', i, t.sourceRecord);
    dir.Write("more.qdv", source);

    AppendingChild mailbox(dir.Host(t.name), t.mailboxRecord);
    ASSERT_TRUE(mailbox.started()) << t.name;
    const std::string message = AppendFiles(t.name, "more.qdv", [] {});
    const int mailboxRecords = mailbox.Stop();
    ASSERT_GT(mailboxRecords, 0) << t.name;
    EXPECT_EQ(message, "") << t.name;

    const std::string after = dir.Read(t.name);
    ASSERT_EQ(after.size(), old.size() + source.size() + mailboxRecords * t.mailboxRecord);
    ASSERT_EQ(after.substr(0, old.size()), old);
    int nextSource = 0;
    int nextMailbox = 0;
    std::size_t torn = 0;
    for (std::size_t at = old.size(); at < after.size();) {
      const bool tool = after[at] == 'S';
      const std::size_t length = tool ? t.sourceRecord : t.mailboxRecord;
      const std::string expected =
          Record(tool ? 'S' : 'M', tool ? nextSource : nextMailbox, length);
      if (after.compare(at, length, expected) != 0) {
        ++torn;
        break;
      }
      ++(tool ? nextSource : nextMailbox);
      at += length;
    }
    EXPECT_EQ(torn, 0u) << t.name;
    EXPECT_EQ(nextSource, sourceRecords) << t.name;
    EXPECT_EQ(nextMailbox, mailboxRecords) << t.name;
  }
}

// The record length of the target's kind, by its last name component in any case; working
// copies count as their file; others come in lines.
TEST(AppendCopy, KnowsTheRecordLengthsOfTheMailboxFiles) {
  const std::pair<const char*, int> names[] = {
      {"users.qdv", 512},   {"C:\\MB\\USERS.QDV", 512},
      {"2users.qdv", 512},  {"hadr2.qdv", 256},
      {"2HADR2.QDV", 256},  {"bids2.qdv", 34},
      {"mb/BIDS2.QDV", 34}, {"BOARD\\list.qdv", 128},
      {"2list.qdv", 128},   {"xusers.qdv", 0},
      {"users.qdv.bak", 0}, {"22users.qdv", 0},
      {"fwd.qdv", 0},       {"", 0},
  };
  for (const auto& [name, length] : names) EXPECT_EQ(AppendUnitOf(name), length) << name;
}

// Larger than the tool holds in memory: the file is copied beside the target first. The
// mailbox writes it while it is copied, in place, at its end or cutting it short: nothing
// is appended.
TEST(AppendCopy, AFileChangedWhileItIsCopiedIsNotAppended) {
  TempDir dir;
  const std::string big((65 << 20) + 100, 'B');
  dir.Write("big.qdv", big);
  enum Change { kInPlace, kGrown, kCutShort };
  for (const Change change : {kInPlace, kGrown, kCutShort}) {
    dir.Write("target.qdv", "old");
    bool played = false;
    ResetFileChanges();
    RunBeforeFileChanges([&](std::int64_t n) {
      // 1: the target opened; 2 (and 3): the copy made; then its steps of 8 MiB each.
      if (n != 6 || played) return;
      ::usleep(20000);  // a new modification time, whatever the clock's step
      if (change == kInPlace) played = testing::WriteInPlace(dir.Host("big.qdv"), 1000, "x");
      if (change == kGrown) played = AppendBytes(dir.Host("big.qdv"), "grown");
      if (change == kCutShort) played = ::truncate(dir.Host("big.qdv").c_str(), 1000) == 0;
    });
    const std::string message = AppendFiles("target.qdv", "big.qdv", [] {});
    ResetFileChanges();
    EXPECT_TRUE(played) << change;
    EXPECT_EQ(message, "Datei wurde beim Lesen ge\x84ndert, Zieldatei unver\x84ndert.") << change;
    EXPECT_EQ(dir.Read("target.qdv"), "old") << change;
    dir.Write("big.qdv", big);
  }
  // Unchanged, it goes whole, and no copy is left beside the target.
  ASSERT_EQ(AppendFiles("target.qdv", "big.qdv", [] {}), "");
  EXPECT_TRUE(dir.Read("target.qdv") == "old" + big);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 2u);
}

struct FullDiskCase {
  const char* name;
  // The change before which the mailbox appends a BID: a later write of the tool's, or the
  // take-back after the failed write (0: the mailbox does not write).
  enum When { kNever, kBetweenWrites, kBeforeTakeBack } when;
  std::string message;
  std::size_t toolBytesLeft;
};

// The disk fills up 2.5 MiB into the append (pieces of 1,048,560 bytes of BIDs): what the
// tool wrote goes again unless the mailbox wrote after it; the sysop is told what stays.
TEST(AppendCopy, AFullDiskTakesBackOnlyWhatNobodyWroteAfter) {
  constexpr std::size_t kPiece = 1048560;
  const FullDiskCase cases[] = {
      {"no mailbox", FullDiskCase::kNever, "Lese- oder Schreibfehler, Zieldatei unver\x84ndert.",
       0},
      {"between the writes", FullDiskCase::kBetweenWrites,
       "Lese- oder Schreibfehler, nur 2097120 Bytes angeh\x84ngt.", 2 * kPiece},
      {"before the take-back", FullDiskCase::kBeforeTakeBack,
       "Lese- oder Schreibfehler, Zieldatei besch\x84"
       "digt!",
       0},
  };
  for (const FullDiskCase& c : cases) {
    TempDir dir;
    const std::string old = Record('O', 0, 34);
    dir.Write("bids2.qdv", old);
    std::string source;
    for (int i = 0; i < (4 << 20) / 34; ++i) source += Record('S', i, 34);
    dir.Write("more.qdv", source);
    const std::string bid = Record('M', 0, 34);
    std::optional<FileSizeLimit> full;
    ResetFileChanges();
    bool mailboxWrote = false;
    RunBeforeFileChanges([&](std::int64_t n) {
      // 1: the target opened; 2, 3, 4: the writes, the third of which the disk stops; 5:
      // the take-back.
      const bool mailboxNow = (c.when == FullDiskCase::kBetweenWrites && n == 4) ||
                              (c.when == FullDiskCase::kBeforeTakeBack && n == 5);
      mailboxWrote = mailboxWrote || mailboxNow;
      if (mailboxNow && full) {
        ASSERT_TRUE(full->Unlimited([&] { return AppendBytes(dir.Host("bids2.qdv"), bid); }));
      } else if (mailboxNow) {
        ASSERT_TRUE(AppendBytes(dir.Host("bids2.qdv"), bid));
      }
    });
    {
      full.emplace(old.size() + 2 * kPiece + bid.size() + kPiece / 2);
      const std::string message = AppendFiles("bids2.qdv", "more.qdv", [] {});
      full.reset();
      ResetFileChanges();
      EXPECT_EQ(mailboxWrote, c.when != FullDiskCase::kNever) << c.name;
      EXPECT_EQ(message, c.message) << c.name;
    }
    const std::string after = dir.Read("bids2.qdv");
    std::string expected = old + source.substr(0, c.toolBytesLeft);
    if (c.when == FullDiskCase::kBetweenWrites) expected += bid;
    if (c.when == FullDiskCase::kBeforeTakeBack) {
      // The stopped piece stays, torn, under the mailbox's BID: nothing of the mailbox's goes.
      ASSERT_GT(after.size(), bid.size());
      EXPECT_EQ(after.substr(after.size() - bid.size()), bid) << c.name;
      EXPECT_EQ(after.substr(0, old.size() + 2 * kPiece), old + source.substr(0, 2 * kPiece));
      continue;
    }
    EXPECT_TRUE(after == expected) << c.name << ": " << after.size() << " bytes";
  }
}

// The disk full from each change of the append on, with nobody else writing: the target
// holds all of the file or none of it, and the message says which.
TEST(AppendCopy, AFullDiskAtEachStepLeavesAllOrNothing) {
  for (const char* target : {"users.qdv", "notes.txt", "new.qdv"}) {
    TempDir dir;
    const bool existed = std::string_view(target) != "new.qdv";
    if (existed) dir.Write(target, std::string(512, 'O'));
    std::string source;
    for (int i = 0; i < (3 << 20) / 512; ++i) source += Record('S', i, 512);
    dir.Write("more.qdv", source);
    ResetFileChanges();
    ASSERT_EQ(AppendFiles(target, "more.qdv", [] {}), "") << target;
    const std::int64_t changes = FileChangesCounted();
    EXPECT_GE(changes, 4) << target;  // the open and at least three writes
    for (std::int64_t failing = 1; failing <= changes; ++failing) {
      if (existed) {
        dir.Write(target, std::string(512, 'O'));
      } else {
        ::unlink(dir.Host(target).c_str());
      }
      ResetFileChanges();
      FailWritesFromFileChange(failing);
      const std::string message = AppendFiles(target, "more.qdv", [] {});
      ResetFileChanges();
      const std::string old = existed ? std::string(512, 'O') : "";
      if (message.empty()) {
        EXPECT_TRUE(dir.Read(target) == old + source) << target << " failing at " << failing;
      } else {
        EXPECT_EQ(message, "Lese- oder Schreibfehler, Zieldatei unver\x84ndert.") << failing;
        EXPECT_EQ(dir.Exists(target), existed) << target << " failing at " << failing;
        EXPECT_TRUE(!existed || dir.Read(target) == old) << target << " failing at " << failing;
      }
    }
  }
}

// A new target gets no more permission than the file appended to it has, as cp gives it.
TEST(AppendCopy, ANewTargetIsNoWiderThanTheFileAppended) {
  TempDir dir;
  dir.Write("users.qdv", std::string(512, 'u'));
  ASSERT_EQ(::chmod(dir.Host("users.qdv").c_str(), 0600), 0);
  const mode_t mask = ::umask(022);
  const std::string message = AppendFiles("copy.qdv", "users.qdv", [] {});
  ::umask(mask);
  ASSERT_EQ(message, "");
  struct stat st {};
  ASSERT_EQ(::stat(dir.Host("copy.qdv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace dk
