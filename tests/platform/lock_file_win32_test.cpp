// The Windows lock: held open without delete sharing, gone when its handle closes.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "platform/lock_file.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;

TEST(LockFileWin32, HeldRefusedStaleTakenOverGoneOnRelease) {
  TempDir dir;
  const std::string pid = std::to_string(::GetCurrentProcessId());
  dir.Write(".USERS.QDV.dklock", "99999999\n");  // no process has such a number
  FileLock lock;
  std::string err;
  ASSERT_TRUE(lock.Take("users.qdv", &err)) << err;
  EXPECT_TRUE(lock.held());
  // Readable only with write and delete sharing, as the check reads it.
  const std::optional<LockHolder> holder = LockHolderOf(".USERS.QDV.dklock");
  ASSERT_TRUE(holder);
  EXPECT_EQ(std::to_string(holder->pid), pid);
  EXPECT_TRUE(holder->running);
  FileLock second;
  EXPECT_FALSE(second.Take("USERS.QDV", &err));
  EXPECT_EQ(err, "in Arbeit bei einem anderen DepotKeeper (Prozess " + pid + ")");
  lock.Release();
  EXPECT_FALSE(dir.Exists(".USERS.QDV.dklock"));
  dir.MakeDir(".DATA.QDV.dklock");
  EXPECT_FALSE(second.Take("data.qdv", &err));
  EXPECT_EQ(err, ".DATA.QDV.dklock ist keine Sperrdatei von DepotKeeper");
}

}  // namespace
}  // namespace dk
