// Appends beside a mailbox that appends to the same file: what a failed append takes back
// and what it leaves. The mailbox is played by the test between the tool's writes; a full
// disk by a file-size limit, at which the kernel writes a piece only in part.
#include "platform/append_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "platform/fault_injection.h"
#include "support/file_size_limit.h"
#include "support/mailbox_writes.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::AppendBytes;
using testing::FileSizeLimit;
using testing::TempDir;

struct Step {
  bool mailbox;  // the mailbox appends `bytes`; otherwise the tool does
  std::string bytes;
};

struct TakeBackCase {
  const char* name;
  std::vector<Step> steps;
  std::optional<rlim_t> limit;  // the disk is full from this length on
  std::string after;            // the file after the take-back ("old\n" before)
  std::uint64_t left;
  bool torn;
};

Step Tool(std::string bytes) {
  return {false, std::move(bytes)};
}
Step Mailbox(std::string bytes) {
  return {true, std::move(bytes)};
}

TEST(AppendingFile, TakesBackOnlyItsOwnBytesNobodyWroteAfter) {
  const TakeBackCase cases[] = {
      {"only the tool wrote", {Tool("aaaa"), Tool("bbbb")}, {}, "old\n", 0, false},
      {"the mailbox wrote before", {Mailbox("MBX\n"), Tool("aaaa")}, {}, "old\nMBX\n", 0, false},
      {"the mailbox wrote between",
       {Tool("aaaa"), Mailbox("MBX\n"), Tool("bbbb")},
       {},
       "old\naaaaMBX\n",
       4,
       false},
      {"the mailbox wrote after", {Tool("aaaa"), Mailbox("MBX\n")}, {}, "old\naaaaMBX\n", 4, false},
      {"a piece stopped half-way", {Tool("aaaa"), Tool("bbbb")}, 10, "old\n", 0, false},
      {"the mailbox wrote after a piece stopped half-way",
       {Tool("bbbb"), Mailbox("MBX\n")},
       6,
       "old\nbbMBX\n",
       2,
       true},
      {"the mailbox wrote before a piece stopped half-way",
       {Mailbox("MBX\n"), Tool("bbbb")},
       10,
       "old\nMBX\n",
       0,
       false},
  };
  for (const TakeBackCase& c : cases) {
    TempDir dir;
    dir.Write("LIST.QDV", "old\n");
    AppendingFile file;
    ASSERT_TRUE(file.Open("LIST.QDV")) << c.name;
    std::optional<FileSizeLimit> full;
    if (c.limit) full.emplace(*c.limit);
    for (const Step& step : c.steps) {
      if (!step.mailbox) {
        (void)file.Append(step.bytes);
      } else if (full) {
        ASSERT_TRUE(full->Unlimited([&] { return AppendBytes(dir.Host("LIST.QDV"), step.bytes); }));
      } else {
        ASSERT_TRUE(AppendBytes(dir.Host("LIST.QDV"), step.bytes));
      }
    }
    const TakeBack back = file.TakeBackOwnBytes();
    full.reset();
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(dir.Read("LIST.QDV"), c.after) << c.name;
    EXPECT_EQ(back.left, c.left) << c.name;
    EXPECT_EQ(back.torn, c.torn) << c.name;
  }
}

// The mailbox appends in the instant between the tool's last write and its take-back: the
// look at the file's length is made as late as can be, after everything else.
TEST(AppendingFile, AMailboxWriteRightBeforeTheTakeBackStays) {
  TempDir dir;
  dir.Write("LIST.QDV", "old\n");
  AppendingFile file;
  ASSERT_TRUE(file.Open("LIST.QDV"));
  ASSERT_TRUE(file.Append("mine"));
  ResetFileChanges();
  bool played = false;
  RunBeforeFileChanges([&](std::int64_t) {
    if (!played) played = AppendBytes(dir.Host("LIST.QDV"), "MBX\n");
  });
  const TakeBack back = file.TakeBackOwnBytes();
  ResetFileChanges();
  EXPECT_TRUE(played);
  EXPECT_EQ(dir.Read("LIST.QDV"), "old\nmineMBX\n");
  EXPECT_EQ(back.left, 4u);
}

TEST(AppendingFile, ANewFileGoesAgainOnlyWhenNobodyWroteToIt) {
  TempDir dir;
  {
    AppendingFile file;
    ASSERT_TRUE(file.Open("NEW.QDV"));
    ASSERT_TRUE(file.Append("mine"));
    EXPECT_EQ(file.TakeBackOwnBytes().left, 0u);
  }
  EXPECT_FALSE(dir.Exists("NEW.QDV"));
  {
    AppendingFile file;
    ASSERT_TRUE(file.Open("NEW.QDV"));
    ASSERT_TRUE(AppendBytes(dir.Host("NEW.QDV"), "MBX\n"));
    ASSERT_TRUE(file.Append("mine"));
    EXPECT_EQ(file.TakeBackOwnBytes().left, 0u);
  }
  EXPECT_EQ(dir.Read("NEW.QDV"), "MBX\n");
  {
    // The mailbox made a file of the name anew: the tool's empty file is not that one.
    AppendingFile file;
    ASSERT_TRUE(file.Open("OTHER.QDV"));
    ASSERT_EQ(::unlink(dir.Host("OTHER.QDV").c_str()), 0);
    dir.Write("OTHER.QDV", "");
    (void)file.TakeBackOwnBytes();
  }
  EXPECT_TRUE(dir.Exists("OTHER.QDV"));
}

// A name from a file's contents never leads the append elsewhere; the mailbox's own names
// (a board's list) are followed to the file the link names.
TEST(AppendingFile, ANameFromContentsIsNeverFollowedAsALink) {
  TempDir dir;
  dir.Write("victim", "secret\n");
  ASSERT_EQ(::symlink(dir.Host("victim").c_str(), dir.Host("U_DB0ABC.QDV").c_str()), 0);
  AppendingFile file;
  AppendPlace fromContent;
  fromContent.fromContent = true;
  std::string err;
  EXPECT_FALSE(file.Open("U_DB0ABC.QDV", fromContent, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(AppendToFile("U_DB0ABC.QDV", "x\r\n", {}, AppendName::kFromContent));
  EXPECT_EQ(dir.Read("victim"), "secret\n");
  EXPECT_TRUE(AppendToFile("U_DB0ABC.QDV", "x\r\n"));
  EXPECT_EQ(dir.Read("victim"), "secret\nx\r\n");
}

// A new file made like a copy of its model: never wider than the model's bits, and the
// creation mask takes its part as it does for cp.
TEST(AppendingFile, ANewFileIsNoWiderThanItsModel) {
  TempDir dir;
  dir.Write("users.qdv", "u");
  ASSERT_EQ(::chmod(dir.Host("users.qdv").c_str(), 0640), 0);
  const mode_t mask = ::umask(027);
  struct Made {
    const char* name;
    mode_t modelBits;
    mode_t expected;
  };
  for (const Made& m : {Made{"copy1.qdv", 0640, 0640}, Made{"copy2.qdv", 0600, 0600},
                        Made{"copy3.qdv", 0666, 0640}}) {
    ASSERT_EQ(::chmod(dir.Host("users.qdv").c_str(), m.modelBits), 0);
    AppendingFile file;
    AppendPlace place;
    place.model = "users.qdv";
    place.noWiderThanModel = true;
    ASSERT_TRUE(file.Open(m.name, place));
    struct stat st {};
    ASSERT_EQ(::stat(dir.Host(m.name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, m.expected) << m.name;
  }
  ::umask(mask);
}

// The list's line and a trigger line beside a mailbox line appended before the failure:
// the full disk takes only the tool's part of a line, never the mailbox's; a mailbox line
// appended after the tool's half line keeps that half too, and the caller is told.
TEST(AppendToFile, AFailedLineLeavesTheMailboxLine) {
  struct Failure {
    const char* name;
    bool refusedWhole;       // the write is refused before a byte goes out; else it stops half-way
    std::int64_t mailboxAt;  // 2: after the open, before the write; 3: before the take-back
    std::size_t toolBytesLeft;
  };
  const Failure failures[] = {
      {"refused, the mailbox before", true, 2, 0},
      {"half-way, the mailbox before", false, 2, 0},
      {"half-way, the mailbox after", false, 3, 60},
  };
  for (const Failure& f : failures) {
    TempDir dir;
    const std::string old(256, 'L');
    dir.Write("BOARD/LIST.QDV", old);
    const std::string mailboxLine(128, 'M');
    const std::string toolLine(128, 'T');
    bool played = false;
    ResetFileChanges();
    std::optional<FileSizeLimit> full;
    // Room for 60 bytes of the tool's line, after the mailbox's line when that comes first.
    if (!f.refusedWhole) full.emplace(256 + (f.mailboxAt == 2 ? 128 : 0) + 60);
    RunBeforeFileChanges([&](std::int64_t n) {
      if (n != f.mailboxAt || played) return;
      played = full ? full->Unlimited(
                          [&] { return AppendBytes(dir.Host("BOARD/LIST.QDV"), mailboxLine); })
                    : AppendBytes(dir.Host("BOARD/LIST.QDV"), mailboxLine);
    });
    if (f.refusedWhole) FailWritesFromFileChange(2);
    bool partLeft = true;
    EXPECT_FALSE(AppendToFile("BOARD\\LIST.QDV", toolLine, {}, AppendName::kGiven, &partLeft))
        << f.name;
    full.reset();
    ResetFileChanges();
    EXPECT_TRUE(played) << f.name;
    EXPECT_EQ(partLeft, f.toolBytesLeft > 0) << f.name;
    const std::string expected = f.mailboxAt == 2
                                     ? old + mailboxLine
                                     : old + toolLine.substr(0, f.toolBytesLeft) + mailboxLine;
    EXPECT_TRUE(dir.Read("BOARD/LIST.QDV") == expected) << f.name;
  }
}

}  // namespace
}  // namespace dk
