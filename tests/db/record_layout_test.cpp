#include "db/record_layout.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

// The system files are edited through a working copy of the mailbox's file, the board trees
// through work lists: each kind is one of the two.
TEST(DatabaseKind, SystemFilesAndBoardTrees) {
  struct Case {
    DatabaseKind kind;
    bool systemFile;
  };
  const Case cases[] = {{DatabaseKind::kUsers, true},     {DatabaseKind::kBoxes, true},
                        {DatabaseKind::kBids, true},      {DatabaseKind::kUserMail, false},
                        {DatabaseKind::kInfoMail, false}, {DatabaseKind::kTriggers, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsSystemFile(c.kind), c.systemFile) << static_cast<int>(c.kind);
    EXPECT_EQ(IsBoardTree(c.kind), !c.systemFile) << static_cast<int>(c.kind);
    EXPECT_EQ(SystemFileName(c.kind).empty(), !c.systemFile) << static_cast<int>(c.kind);
  }
}

}  // namespace
}  // namespace dk
