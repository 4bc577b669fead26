// Paths longer than MAX_PATH: the extended-length form the Windows file code gives them.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos_file.h"
#include "platform/win32/windows_support.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

TEST(ExtendedLengthPath, OnlyAPathTooLongForThePlainFormTakesIt) {
  const std::wstring deep(300, L'a');
  const struct {
    std::wstring path, expected;
  } cases[] = {
      {L"C:\\BOX\\users.qdv", L"C:\\BOX\\users.qdv"},
      {L"C:\\" + std::wstring(243, L'a'), L"C:\\" + std::wstring(243, L'a')},  // 246: plain
      {L"C:\\" + std::wstring(245, L'a'), L"\\\\?\\C:\\" + std::wstring(245, L'a')},
      {L"C:\\" + deep, L"\\\\?\\C:\\" + deep},
      {L"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + deep},
      {L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep},  // already in that form
      {L"\\\\.\\pipe\\" + deep, L"\\\\.\\pipe\\" + deep},
  };
  for (const auto& c : cases) EXPECT_EQ(win32::ExtendedLengthPath(c.path), c.expected);
}

// A mailbox directory deeper than MAX_PATH, by a relative DOS name: made, written, replaced,
// appended to, renamed, listed and deleted through the tool's file code, each call given the
// extended-length form. (Wine takes long plain paths as well; Windows does not.)
TEST(LongPaths, AMailboxDirectoryDeeperThanMaxPathWorks) {
  testing::TempDir dir;
  std::string box = "MAILBOX";
  ASSERT_TRUE(CreateDirectory(box));
  for (int level = 0; level < 6; ++level) {
    box += "\\" + std::string(48, static_cast<char>('a' + level));
    ASSERT_TRUE(CreateDirectory(box)) << box.size();
  }
  ASSERT_GT(dir.path().size() + box.size(), 300u);
  const std::string users = box + "\\users.qdv";
  ASSERT_TRUE(ReplaceFile(users, "first"));
  ASSERT_TRUE(ReplaceFile(users, "second"));
  ASSERT_TRUE(AppendToFile(users, "+more"));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(users, bytes));
  EXPECT_EQ(bytes, "second+more");
  ASSERT_TRUE(RenameFile(users, box + "\\2users.qdv"));
  std::vector<std::string> names;
  ASSERT_TRUE(ListDirectory(box, names));
  EXPECT_EQ(names, std::vector<std::string>{"2users.qdv"});
  EXPECT_EQ(FileLength(box + "\\2users.qdv"), 11u);
  EXPECT_TRUE(DeleteFile(box + "\\2users.qdv"));
  EXPECT_FALSE(FileExists(box + "\\2users.qdv"));
}

}  // namespace
}  // namespace dk
