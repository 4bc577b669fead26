#include "db/mail_list_merge.h"

#include <gtest/gtest.h>

#include "support/record_bytes.h"

namespace dk {
namespace {

using testing::Padded;

// A LIST.QDV line: the file name, "<", the sender, the state, the rest of the 126
// characters blank, CR LF.
std::string Line(std::string_view file, std::string_view from, char state = '>') {
  return Padded(Padded(file, 7, ' ') + "<" + Padded(from, 6, ' ') + state, 126, ' ') + "\r\n";
}

TEST(MailListMerge, TheSysopsRowsGoToTheirLinesAndTheMailboxsNewLinesStay) {
  const std::string now = Line("A", "QA1A") + Line("B", "QA1B") + Line("C", "QA1C");
  const MailListMerge merge = MergeMailList(now, {{Line("B", "QA1B", 'E'), 0}});
  EXPECT_EQ(merge.list, Line("A", "QA1A") + Line("B", "QA1B", 'E') + Line("C", "QA1C"));
  EXPECT_EQ(merge.changedLines, std::vector<std::size_t>{1});
  EXPECT_TRUE(merge.lostRows.empty());
}

TEST(MailListMerge, ARowTheMailboxRemovedStaysRemovedAndIsReported) {
  // Read as A, B, C; the mailbox purged B and appended D since.
  const std::string now = Line("A", "QA1A") + Line("C", "QA1C") + Line("D", "QA1D") + "part";
  const MailListMerge merge =
      MergeMailList(now, {{Line("B", "SYSOP"), 0}, {Line("C", "SYSOP"), 0}});
  EXPECT_EQ(merge.list, Line("A", "QA1A") + Line("C", "SYSOP") + Line("D", "QA1D") + "part");
  EXPECT_EQ(merge.lostRows, std::vector<std::string>{"B"});
  EXPECT_EQ(merge.lostChanges, std::vector<std::size_t>{0});
  EXPECT_EQ(merge.changedLines, std::vector<std::size_t>{1});
}

TEST(MailListMerge, LinesOfOneFileNameAreCountedInOrder) {
  const std::string now = Line("A", "ONE") + Line("X", "QA1X") + Line("A", "TWO");
  const MailListMerge merge =
      MergeMailList(now, {{Line("A", "SECOND"), 1}, {Line("A", "THIRD"), 2}});
  EXPECT_EQ(merge.list, Line("A", "ONE") + Line("X", "QA1X") + Line("A", "SECOND"));
  EXPECT_EQ(merge.lostRows, std::vector<std::string>{"A"});
}

}  // namespace
}  // namespace dk
