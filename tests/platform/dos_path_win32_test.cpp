// DOS names on Windows: used as they are, a mapped drive letter aside.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// The DOS name is in code page 437 and the expected host path in UTF-8, so byte 0x81 has to come
// out as "ü".
struct PathCase {
  const char* dosName;
  const char* host;
};

// The fixture is built anew for each case, so these drive settings are in place before any path is
// converted. C is left unmapped, whatever the environment holds, so that its paths keep their
// letter.
class HostPathOnWindows : public ::testing::TestWithParam<PathCase> {
 protected:
  ScopedEnv noDriveC_{"DPKR_DRIVE_C", std::nullopt};
  // The value's trailing backslash must not be doubled: "M:\ZELKOR" gives "D:\Mailboxes\ZELKOR".
  // The share for N has none, so there the separator comes from the name.
  ScopedEnv driveM_{"DPKR_DRIVE_M", "D:\\Mailboxes\\"};
  ScopedEnv driveN_{"DPKR_DRIVE_N", "\\\\server\\box"};
};

TEST_P(HostPathOnWindows, IsTheDosNameWithBackslashes) {
  EXPECT_EQ(ToHostPath(GetParam().dosName), GetParam().host);
  EXPECT_EQ(ExactHostPath(GetParam().dosName), GetParam().host);
}

// Repeated separators shrink to one and a trailing one goes, except in "C:\", where dropping it
// would mean the drive's current directory. Dots stay unresolved, and an empty name becomes ".".
INSTANTIATE_TEST_SUITE_P(
    Names, HostPathOnWindows,
    ::testing::Values(PathCase{"MBX\\users.qdv", "MBX\\users.qdv"},
                      PathCase{"MBX/USER/qa1bc/LIST.QDV", "MBX\\USER\\qa1bc\\LIST.QDV"},
                      PathCase{"\\BOX\\INIT.QDV", "\\BOX\\INIT.QDV"},
                      PathCase{"C:\\BOX\\INIT.QDV", "C:\\BOX\\INIT.QDV"},
                      PathCase{"c:/box/", "c:\\box"}, PathCase{"C:\\", "C:\\"},
                      PathCase{"C:INIT.QDV", "C:INIT.QDV"},  // drive C's current directory
                      PathCase{"M:\\ZELKOR\\users.qdv", "D:\\Mailboxes\\ZELKOR\\users.qdv"},
                      PathCase{"m:users.qdv", "D:\\Mailboxes\\users.qdv"},
                      PathCase{"N:\\USER", "\\\\server\\box\\USER"},
                      PathCase{"MBX\\\\temp\\\\dpkr2.tmp", "MBX\\temp\\dpkr2.tmp"},
                      PathCase{"..\\other\\.\\x", "..\\other\\.\\x"},
                      PathCase{"M\x81ll\\\xE1.txt", "Müll\\ß.txt"}, PathCase{"", "."}));

TEST(DosFileOnWindows, NamesAreFoundWithoutRegardToCase) {
  TempDir dir;
  dir.Write("Mbx/User/list.qdv", "x");
  EXPECT_TRUE(FileExists("MBX\\USER\\LIST.QDV"));
  EXPECT_TRUE(IsDirectory("mbx/user"));
  EXPECT_EQ(FileLength("mbx\\USER\\List.Qdv"), 1u);
}

// The mapping also reaches the file calls, not just the path functions: the Q: name is read from
// below the temporary directory.
TEST(DosFileOnWindows, ADriveLetterMapsToItsDirectory) {
  TempDir dir;
  dir.Write("box/users.qdv", "abc");
  ScopedEnv drive("DPKR_DRIVE_Q", dir.path());
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile("Q:\\BOX\\USERS.QDV", bytes));
  EXPECT_EQ(bytes, "abc");
}

}  // namespace
}  // namespace dk
