// Paths longer than MAX_PATH: the extended-length form the Windows file code gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/directory_files.h"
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

// Where a listing's entries start: the directory's host path with one separator at its end,
// in the extended-length form (absolute, "\" only) once the plain form is too long.
TEST(ExtendedLengthPath, ADirectorysEntriesStartBelowItsLongFormWhenItIsTooLong) {
  testing::TempDir dir;
  const std::string deep = std::string(150, 'a') + "\\" + std::string(150, 'b');
  const std::wstring wideDeep = std::wstring(150, L'a') + L"\\" + std::wstring(150, L'b');
  const std::wstring here(dir.path().begin(), dir.path().end());  // ASCII
  const struct {
    std::string directory;
    std::wstring expected;
  } cases[] = {
      {"BOX", L"BOX\\"},
      {"BOX\\USER\\", L"BOX\\USER\\"},
      {"BOX/USER/", L"BOX/USER/"},
      {"C:", L"C:"},  // drive C's current directory, not its root
      {"C:\\", L"C:\\"},
      {"C:\\" + deep, L"\\\\?\\C:\\" + wideDeep + L"\\"},
      {"C:\\" + deep + "\\", L"\\\\?\\C:\\" + wideDeep + L"\\"},
      {"C:/" + std::string(150, 'a') + "/" + std::string(150, 'b'),
       L"\\\\?\\C:\\" + wideDeep + L"\\"},
      {"C:\\x\\..\\" + deep, L"\\\\?\\C:\\" + wideDeep + L"\\"},
      {"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + wideDeep + L"\\"},
      {"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + wideDeep + L"\\"},  // in that form already
      {deep, L"\\\\?\\" + here + L"\\" + wideDeep + L"\\"},       // relative
  };
  for (const auto& c : cases)
    EXPECT_EQ(win32::DirectoryPrefix(c.directory), c.expected) << c.directory;
}

// A board tree deeper than MAX_PATH listed level by level, its entries typed and read.
TEST(LongPaths, ADirectoryDeeperThanMaxPathIsListedAndItsFilesRead) {
  testing::TempDir dir;
  std::string board = "USER";
  for (int level = 0; level < 5; ++level)
    board += "\\" + std::string(50, static_cast<char>('a' + level));
  ASSERT_TRUE(CreateDirectory("USER"));
  for (std::size_t cut = board.find('\\', 5); cut != std::string::npos;
       cut = board.find('\\', cut + 1))
    ASSERT_TRUE(CreateDirectory(board.substr(0, cut)));
  ASSERT_TRUE(CreateDirectory(board));
  ASSERT_GT(dir.path().size() + board.size(), 260u);
  ASSERT_TRUE(CreateDirectory(board + "\\QA1ABC"));
  ASSERT_TRUE(ReplaceFile(board + "\\LIST.QDV", "0123456789"));

  DirectoryFiles level;
  ASSERT_TRUE(level.Open(board));
  std::vector<std::string> names = level.names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"LIST.QDV", "QA1ABC"}));
  const std::optional<std::size_t> list = level.Find("list.qdv");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(level.TypeOf(*list), FileType::kRegular);
  std::string bytes;
  std::uint64_t length = 0;
  ASSERT_TRUE(level.ReadStart(*list, 4, bytes, length));
  EXPECT_EQ(bytes, "0123");
  EXPECT_EQ(length, 10u);

  const std::optional<std::size_t> user = level.Find("QA1ABC");
  ASSERT_TRUE(user.has_value());
  ASSERT_TRUE(level.IsDirectory(*user));
  ASSERT_TRUE(ReplaceFile(board + "\\QA1ABC\\1000001", "mail"));
  DirectoryFiles inner;
  ASSERT_TRUE(inner.Open(level, *user));
  EXPECT_EQ(inner.names(), std::vector<std::string>{"1000001"});
  ASSERT_TRUE(inner.ReadWhole(0, bytes));
  EXPECT_EQ(bytes, "mail");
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
