// The Windows file code where it differs from POSIX: renaming an open file, a directory in
// a file's place, the scratch file, and the change counter of the fault tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/append_file.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/fault_injection.h"
#include "platform/stream_file.h"
#include "support/mailbox_writes.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;

bool NoTemporaryFilesIn(const std::string& directory) {
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (entry.path().extension() == ".tmp") return false;
  return true;
}

struct FaultReset {
  FaultReset() { ResetFileChanges(); }
  ~FaultReset() { ResetFileChanges(); }
};

TEST(ReplaceOnWindows, RenamesTheOpenWorkingCopyOverTheFile) {
  TempDir dir;
  dir.Write("users.qdv", "old");
  dir.Write("2users.qdv", "copy");
  RecordFile copy;
  ASSERT_TRUE(copy.Open("2USERS.QDV", 2));
  ASSERT_TRUE(RenameFile("2users.qdv", "users.qdv"));
  EXPECT_EQ(dir.Read("users.qdv"), "copy");
  EXPECT_FALSE(dir.Exists("2users.qdv"));
}

TEST(ReplaceOnWindows, ADirectoryInTheFilesPlaceStays) {
  TempDir dir;
  dir.Write("LIST.QDV/inside", "x");
  dir.Write("other", "y");
  EXPECT_FALSE(ReplaceFile("LIST.QDV", "rows"));
  EXPECT_FALSE(RenameFile("other", "LIST.QDV"));
  EXPECT_FALSE(CopyToWorkingFile("other", "LIST.QDV"));
  EXPECT_EQ(dir.Read("LIST.QDV/inside"), "x");
  EXPECT_EQ(dir.Read("other"), "y");
  EXPECT_TRUE(NoTemporaryFilesIn(dir.path()));
}

bool IsReadOnly(const std::string& path) {
  namespace fs = std::filesystem;
  return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
}

// ReplaceFileW refuses a read-only file. A rename in its place would drop the file's
// attributes and access rights: the file stays as it is, the sysop is told, and a working
// copy that was to replace it is kept.
TEST(ReplaceOnWindows, AFileReplaceFileWRefusesStaysWithItsAttributes) {
  namespace fs = std::filesystem;
  TempDir dir;
  dir.Write("users.qdv", "old");
  dir.Write("2users.qdv", "copy");
  fs::permissions(dir.Host("users.qdv"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_TRUE(IsReadOnly(dir.Host("users.qdv")));

  std::string err;
  EXPECT_FALSE(ReplaceFile("users.qdv", "new", FileRole::kMailbox, &err));
  EXPECT_EQ(
      err,
      std::string("users.qdv bleibt unberührt: Attribute und Zugriffsrechte nicht zu halten"_cp));
  EXPECT_FALSE(ReplaceFromWorkingCopy("2users.qdv", "users.qdv"));
  EXPECT_EQ(dir.Read("users.qdv"), "old");
  EXPECT_TRUE(IsReadOnly(dir.Host("users.qdv")));
  EXPECT_EQ(dir.Read("2users.qdv"), "copy");
  EXPECT_TRUE(NoTemporaryFilesIn(dir.path()));
  fs::permissions(dir.Host("users.qdv"), fs::perms::owner_write, fs::perm_options::add);
}

TEST(FileChangesOnWindows, AFullDiskLeavesTheOldFileAndNoTemporaryOne) {
  FaultReset reset;
  TempDir dir;
  dir.Write("users.qdv", "old contents");
  ResetFileChanges();
  ASSERT_TRUE(ReplaceFile("users.qdv", "new"));
  // Created, written, flushed, put in place.
  const std::int64_t changes = FileChangesCounted();
  EXPECT_EQ(changes, 4);
  for (std::int64_t failing = 1; failing <= changes; ++failing) {
    dir.Write("users.qdv", "old contents");
    ResetFileChanges();
    FailWritesFromFileChange(failing);
    const bool replaced = ReplaceFile("users.qdv", "new");
    const std::string now = dir.Read("users.qdv");
    EXPECT_EQ(now, replaced ? "new" : "old contents") << "failing from change " << failing;
    EXPECT_TRUE(NoTemporaryFilesIn(dir.path())) << "failing from change " << failing;
  }
}

TEST(FileChangesOnWindows, AnAppendThatFailsLeavesTheFileAsItWas) {
  FaultReset reset;
  TempDir dir;
  dir.Write("bids2.qdv", "0123456789");
  ResetFileChanges();
  FailWritesFromFileChange(1);
  EXPECT_FALSE(AppendToFile("BIDS2.QDV", "more"));
  EXPECT_EQ(dir.Read("bids2.qdv"), "0123456789");
  EXPECT_FALSE(AppendToFile("NEW.QDV", "more"));
  EXPECT_FALSE(dir.Exists("NEW.QDV"));
  ResetFileChanges();
  EXPECT_TRUE(AppendToFile("BIDS2.QDV", "more"));
  EXPECT_EQ(dir.Read("bids2.qdv"), "0123456789more");
}

// The mailbox appends through its own handle between the tool's writes: every write of the
// tool's lands at the end as it is then, and a take-back removes only the tool's bytes that
// nobody wrote after.
TEST(AppendOnWindows, WritesAtTheEndAndTakesBackOnlyItsOwnBytes) {
  struct Case {
    const char* name;
    bool mailboxBefore, mailboxBetween, mailboxAfter;
    std::string after;
    std::uint64_t left;
  };
  const Case cases[] = {
      {"the tool alone", false, false, false, "keep", 0},
      {"the mailbox before", true, false, false, "keepMBX", 0},
      {"the mailbox between", false, true, false, "keepaaaaMBX", 4},
      {"the mailbox after", false, false, true, "keepaaaabbbbMBX", 8},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("target.qdv", "keep");
    AppendingFile out;
    ASSERT_TRUE(out.Open("TARGET.QDV"));
    const auto mailbox = [&](bool now) {
      return !now || testing::AppendBytes(dir.Host("target.qdv"), "MBX");
    };
    ASSERT_TRUE(mailbox(c.mailboxBefore));
    ASSERT_TRUE(out.Append("aaaa"));
    ASSERT_TRUE(mailbox(c.mailboxBetween));
    ASSERT_TRUE(out.Append("bbbb"));
    ASSERT_TRUE(mailbox(c.mailboxAfter));
    const TakeBack back = out.TakeBackOwnBytes();
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(dir.Read("target.qdv"), c.after) << c.name;
    EXPECT_EQ(back.left, c.left) << c.name;
  }
  TempDir dir;
  AppendingFile out;
  ASSERT_TRUE(out.Open("NEW.QDV"));
  ASSERT_TRUE(out.Append("mine"));
  EXPECT_EQ(out.TakeBackOwnBytes().left, 0u);
  EXPECT_TRUE(out.Close());
  EXPECT_FALSE(dir.Exists("NEW.QDV"));
}

TEST(ScratchFileOnWindows, LeavesNothingInTheCurrentDirectory) {
  TempDir dir;
  ScratchFile scratch;
  ASSERT_TRUE(scratch.Create());
  ASSERT_TRUE(scratch.Append(std::string(2 << 20, 'a')));  // past the buffer: on disk
  ASSERT_TRUE(scratch.Append("tail"));
  char back[4];
  ASSERT_TRUE(scratch.ReadAt(2 << 20, back, 4));
  EXPECT_EQ(std::string(back, 4), "tail");
  ASSERT_TRUE(scratch.Append("more"));
  ASSERT_TRUE(scratch.ReadAt((2 << 20) + 4, back, 4));
  EXPECT_EQ(std::string(back, 4), "more");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace dk
