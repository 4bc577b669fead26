#include "db/mail_list_merge.h"

#include <gtest/gtest.h>

#include "support/list_line.h"

namespace dk {
namespace {

using testing::ListLine;

// A LIST.QDV line of a file name, sender and state; the merge goes by the file name.
std::string Line(std::string_view file, std::string_view from, char state = '>') {
  return ListLine{.fileName = std::string(file), .from = std::string(from), .state = state}.Bytes();
}

TEST(MailListMerge, TheSysopsRowsGoToTheirLinesAndTheMailboxsNewLinesStay) {
  const std::string now = Line("A", "QA1A") + Line("B", "QA1B") + Line("C", "QA1C");
  const MailListMerge merge = MergeMailList(now, {{Line("B", "QA1B", 'E'), 0, std::nullopt}});
  EXPECT_EQ(merge.list, Line("A", "QA1A") + Line("B", "QA1B", 'E') + Line("C", "QA1C"));
  EXPECT_EQ(merge.changedLines, std::vector<std::size_t>{1});
  EXPECT_TRUE(merge.lostRows.empty());
}

TEST(MailListMerge, ARowTheMailboxRemovedStaysRemovedAndIsReported) {
  // Read as A, B, C; the mailbox purged B and appended D since.
  const std::string now = Line("A", "QA1A") + Line("C", "QA1C") + Line("D", "QA1D") + "part";
  const MailListMerge merge = MergeMailList(
      now, {{Line("B", "SYSOP"), 0, std::nullopt}, {Line("C", "SYSOP"), 0, std::nullopt}});
  EXPECT_EQ(merge.list, Line("A", "QA1A") + Line("C", "SYSOP") + Line("D", "QA1D") + "part");
  EXPECT_EQ(merge.lostRows, std::vector<std::string>{"B"});
  EXPECT_EQ(merge.lostChanges, std::vector<std::size_t>{0});
  EXPECT_EQ(merge.changedLines, std::vector<std::size_t>{1});
}

TEST(MailListMerge, LinesOfOneFileNameAreCountedInOrder) {
  const std::string now = Line("A", "ONE") + Line("X", "QA1X") + Line("A", "TWO");
  const MailListMerge merge = MergeMailList(
      now, {{Line("A", "SECOND"), 1, std::nullopt}, {Line("A", "THIRD"), 2, std::nullopt}});
  EXPECT_EQ(merge.list, Line("A", "ONE") + Line("X", "QA1X") + Line("A", "SECOND"));
  EXPECT_EQ(merge.lostRows, std::vector<std::string>{"A"});
}

// B and C changed by the sysop; the mailbox changed B to something else and C to what the
// sysop made of it. B is a conflict until decided; C is none.
TEST(MailListMerge, ALineBothChangedIsAConflictUntilDecided) {
  const std::string asFound = Line("A", "QA1A") + Line("B", "QA1B") + Line("C", "QA1C");
  const std::string now = Line("A", "QA1A") + Line("B", "BOX") + Line("C", "QA1C", 'E');
  const std::uint64_t baseB = HashBytes(Line("B", "QA1B"));
  const std::uint64_t baseC = HashBytes(Line("C", "QA1C"));
  const std::vector<ChangedMailRow> changes = {{Line("B", "QA1B", 'E'), 0, baseB},
                                               {Line("C", "QA1C", 'E'), 0, baseC}};
  const MailListMerge open = MergeMailList(now, changes);
  EXPECT_EQ(open.conflicts, std::vector<std::size_t>{0});
  EXPECT_EQ(open.conflictRows, std::vector<std::string>{"B"});
  EXPECT_EQ(open.list, now);
  const MailListMerge mine = MergeMailList(now, changes, {{0, ConflictChoice::kSysop}});
  EXPECT_TRUE(mine.conflicts.empty());
  EXPECT_EQ(mine.list, Line("A", "QA1A") + Line("B", "QA1B", 'E') + Line("C", "QA1C", 'E'));
  const MailListMerge theirs = MergeMailList(now, changes, {{0, ConflictChoice::kMailbox}});
  EXPECT_EQ(theirs.list, now);
  // Unchanged by the mailbox: no conflict, the sysop's row goes in.
  EXPECT_EQ(MergeMailList(asFound, changes).list,
            Line("A", "QA1A") + Line("B", "QA1B", 'E') + Line("C", "QA1C", 'E'));
}

}  // namespace
}  // namespace dk
