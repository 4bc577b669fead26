/*
 * Checks the names under which the undo store files its versions, on strings alone. A path becomes
 * one upper-case name, with + between its parts where a board or trigger file needs them, and the
 * display name puts the backslashes back. The way back from a name to a board or trigger file is
 * strict, because that name decides which file is meant.
 */
#include "db/file_version.h"

#include <gtest/gtest.h>

#include "db/trigger_manifest.h"

namespace dk {
namespace {

TEST(StoreNames, EachFileIsFiledUnderANameNoOtherFileHas) {
  struct Case {
    std::string made;
    std::string expected;
    std::string shown;
  };
  // For "all\\sub\\" the tree gives I, the parts ALL and SUB follow, and LIST.QDV closes the name;
  // the backslash at the end adds no empty part. A slash separates like a backslash.
  const Case cases[] = {
      {StoreNameOf("C:\\BOX\\users.qdv"), "USERS.QDV", "USERS.QDV"},
      {StoreNameOf("bids.qdv"), "BIDS.QDV", "BIDS.QDV"},
      {BoardListStoreName(DatabaseKind::kUserMail, "test"), "U+TEST+LIST.QDV", "U\\TEST\\LIST.QDV"},
      {BoardListStoreName(DatabaseKind::kInfoMail, "all\\sub\\"), "I+ALL+SUB+LIST.QDV",
       "I\\ALL\\SUB\\LIST.QDV"},
      {BoardListStoreName(DatabaseKind::kUserMail, "a/b"), "U+A+B+LIST.QDV", "U\\A\\B\\LIST.QDV"},
      {TriggerStoreName("FWD\\u_db0abc.qdv"), "FWD+U_DB0ABC.QDV", "FWD\\U_DB0ABC.QDV"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.made, c.expected);
    EXPECT_EQ(StoreDisplayName(c.made), c.shown);
  }
  // The same board in the two trees, and a board named like a record file, stay apart.
  EXPECT_NE(BoardListStoreName(DatabaseKind::kUserMail, "X"),
            BoardListStoreName(DatabaseKind::kInfoMail, "X"));
  // The board becomes U+USERS.QDV+LIST.QDV, the record file plain USERS.QDV.
  EXPECT_NE(BoardListStoreName(DatabaseKind::kUserMail, "USERS.QDV"), StoreNameOf("users.qdv"));
}

TEST(StoreNames, ABoardListsNameLeadsBackToItsBoardAndNeverOutOfItsTree) {
  const std::optional<BoardListPlace> sub =
      BoardOfListStoreName(BoardListStoreName(DatabaseKind::kInfoMail, "ALL\\SUB"));
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->tree, DatabaseKind::kInfoMail);
  EXPECT_EQ(sub->pathInTree, "\\ALL\\SUB");
  const std::optional<BoardListPlace> user = BoardOfListStoreName("U+TEST+LIST.QDV");
  ASSERT_TRUE(user);
  EXPECT_EQ(user->tree, DatabaseKind::kUserMail);
  EXPECT_EQ(user->pathInTree, "\\TEST");
  // Refused are parent directories, an empty part, a name without a board, an unknown tree,
  // another ending than LIST.QDV, and names of record and trigger files.
  for (const char* name :
       {"U+..+LIST.QDV", "U+A+..+LIST.QDV", "U++LIST.QDV", "U+LIST.QDV", "X+TEST+LIST.QDV",
        "U+TEST+USERS.QDV", "USERS.QDV", "FWD+U_DB0ABC.QDV"}) {
    EXPECT_FALSE(BoardOfListStoreName(name)) << name;
  }
}

// An entry's name is read from the store's directory: a trigger file's must name one file of
// the forward directory, never a way out of it.
TEST(StoreNames, ATriggerFilesNameIsOneFileOfTheForwardDirectory) {
  EXPECT_TRUE(IsTriggerStoreName(TriggerStoreName("u_db0abc.qdv")));
  // After the prefix there must be one plain name: nothing, a parent directory, a further + or any
  // path separator or drive colon is refused, and so is a board list's name.
  for (const char* name : {"FWD+", "FWD+..", "FWD+..+..+ETC+SHADOW", "FWD+A+B.QDV", "FWD+A\\B",
                           "FWD+A/B", "FWD+C:X", "U+TEST+LIST.QDV"}) {
    EXPECT_FALSE(IsTriggerStoreName(name)) << name;
  }
}

// The separator goes with the last component, and a name without one gives an empty directory.
TEST(StoreNames, DirectoryPartCutsTheLastComponent) {
  EXPECT_EQ(DirectoryPart("C:\\BOX\\USERS.QDV"), "C:\\BOX");
  EXPECT_EQ(DirectoryPart("box/users.qdv"), "box");
  EXPECT_EQ(DirectoryPart("USERS.QDV"), "");
}

}  // namespace
}  // namespace dk
