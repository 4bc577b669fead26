// The temporary files of the Windows file code: names no one can work out ahead, and never
// a file that is there already at the name.
#include <gtest/gtest.h>
#include <process.h>

#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "platform/temporary_names.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;

std::vector<std::string> TemporariesIn(const std::string& directory) {
  std::vector<std::string> names;
  std::vector<std::string> found;
  EXPECT_TRUE(ListDirectory(directory, names));
  for (const std::string& name : names)
    if (IsReplacementTemporary(name)) found.push_back(name);
  return found;
}

TEST(TemporaryNamesOnWindows, TwoWritersForOneFileGetNamesNoOneCanForesee) {
  TempDir dir;
  dir.Write("users.qdv", "old");
  ReplacingWriter first;
  ReplacingWriter second;
  ASSERT_TRUE(first.Open("users.qdv"));
  ASSERT_TRUE(second.Open("users.qdv"));
  const std::vector<std::string> names = TemporariesIn(".");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_NE(names[0], names[1]);
  const std::string pid = std::to_string(::_getpid());
  for (const std::string& name : names) {
    ASSERT_EQ(name.size(), std::string(".users.qdv.dkXXXXXX.tmp").size()) << name;
    EXPECT_EQ(name.substr(0, 13), ".users.qdv.dk") << name;
    EXPECT_EQ(name.find(pid), std::string::npos) << name;
  }
  first.Abandon();
  second.Abandon();
  EXPECT_TRUE(TemporariesIn(".").empty());
}

// Earlier versions named their files after the process id and emptied whatever had that
// name; a file planted there now stays as it is, and the save goes on under another name.
TEST(TemporaryNamesOnWindows, AFileAtTheOldNamesIsNeverTakenOver) {
  TempDir dir;
  const std::string pid = std::to_string(::_getpid());
  const std::string planted[] = {".users.qdv.dk" + pid + ".tmp", ".dkcopy" + pid + ".tmp"};
  for (const std::string& name : planted) dir.Write(name, "planted");
  dir.Write("users.qdv", "old");
  ASSERT_TRUE(ReplaceFile("users.qdv", "new"));
  ASSERT_TRUE(CopyToWorkingFile("users.qdv", "2users.qdv"));
  EXPECT_EQ(dir.Read("users.qdv"), "new");
  EXPECT_EQ(dir.Read("2users.qdv"), "new");
  for (const std::string& name : planted) EXPECT_EQ(dir.Read(name), "planted") << name;
  EXPECT_EQ(TemporariesIn(".").size(), 2u);  // the planted ones only
}

}  // namespace
}  // namespace dk
