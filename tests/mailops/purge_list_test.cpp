#include "mailops/purge_list.h"

#include <gtest/gtest.h>

#include "mailops/board_fixture.h"
#include "platform/fault_injection.h"
#include "support/mailbox_writes.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::AppendBytes;
using testing::ListLine;
using testing::TempDir;

// The mailbox appends a mail's line while the purge runs, before the purged list is in
// place: the line and the mail's file stay, the erased mail goes.
TEST(PurgeList, AMailArrivingDuringThePurgeKeepsItsLine) {
  TempDir dir;
  const std::string kept = ListLine{.fileName = "6CL0A01"}.Bytes();
  const std::string erased = ListLine{.fileName = "6CL0A02", .state = 'E'}.Bytes();
  const std::string arriving = ListLine{.fileName = "6CL0A03"}.Bytes();
  dir.Write("BOARD/LIST.QDV", kept + erased);
  for (const char* name : {"6CL0A01", "6CL0A02", "6CL0A03"})
    dir.Write(std::string("BOARD/") + name, "x");
  bool played = false;
  RunBeforeFileChanges([&](std::int64_t) {
    if (!played) played = AppendBytes(dir.Host("BOARD/LIST.QDV"), arriving);
  });
  const ListPurge purge = PurgeList("BOARD", DatabaseKind::kUserMail);
  ResetFileChanges();
  EXPECT_TRUE(played);
  EXPECT_TRUE(purge.written);
  EXPECT_EQ(dir.Read("BOARD/LIST.QDV"), kept + arriving);
  EXPECT_FALSE(dir.Exists("BOARD/6CL0A02"));
  EXPECT_TRUE(dir.Exists("BOARD/6CL0A03"));
}

}  // namespace
}  // namespace dk
