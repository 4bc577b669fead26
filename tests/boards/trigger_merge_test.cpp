#include "boards/trigger_merge.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

using Lines = std::vector<std::string>;

TEST(TriggerMerge, KeepsTheSysopsDeletionAndChangeAndTheForwardersRemovalAndAppend) {
  const Lines asRead{"QA1A/10AAAAA 100", "QA1A/10BBBBB 200", "QA1A/10CCCCC 300"};
  // The forwarder sent C and queued D.
  const Lines now{"QA1A/10AAAAA 100", "QA1A/10BBBBB 200", "QA1A/10DDDDD 400"};
  const TriggerMerge merge =
      MergeTriggerLines(asRead, {{0, std::nullopt}, {1, "QA1A/10BBBBB 200 QB0BOX"}}, now);
  EXPECT_EQ(merge.lines, (Lines{"QA1A/10BBBBB 200 QB0BOX", "QA1A/10DDDDD 400"}));
  EXPECT_TRUE(merge.dropped.empty());
}

TEST(TriggerMerge, AChangeOfALineTheForwarderRemovedIsDroppedAndTold) {
  const Lines asRead{"QA1A/10AAAAA 100", "QA1A/10BBBBB 200"};
  const Lines now{"QA1A/10BBBBB 200"};
  const TriggerMerge merge =
      MergeTriggerLines(asRead, {{0, "QA1A/10AAAAA 100 X"}, {1, std::nullopt}}, now);
  EXPECT_TRUE(merge.lines.empty());
  EXPECT_EQ(merge.dropped, std::vector<std::size_t>{0});
}

// The forwarder rewrote the lines of A (its size) and of the THEBOX BID B1 while the sysop
// deleted A and changed B1: both of the forwarder's lines stay, and both changes are told.
TEST(TriggerMerge, ALineTheForwarderRewroteStaysAgainstTheSysopsDeletionOrChange) {
  const Lines asRead{"QA1A/10AAAAA 100", "QA1A/10BBBBB 200", "W1 @ THEBOX < DL1A $B1 r"};
  const Lines now{"QA1A/10AAAAA 150", "QA1A/10BBBBB 200", "W1 @ THEBOX < DL1A $B1 s"};
  const TriggerMerge merge = MergeTriggerLines(
      asRead, {{0, std::nullopt}, {1, std::nullopt}, {2, "W1 @ THEBOX < DL1A $B1 x"}}, now);
  EXPECT_EQ(merge.lines, (Lines{"QA1A/10AAAAA 150", "W1 @ THEBOX < DL1A $B1 s"}));
  EXPECT_EQ(merge.changedByForwarder, (std::vector<std::size_t>{0, 2}));
  EXPECT_TRUE(merge.dropped.empty());
  // Kept lines name their line now; a changed one names none.
  const TriggerMerge edit = MergeTriggerLines(asRead, {{1, "QA1A/10BBBBB 200 X"}}, asRead);
  EXPECT_EQ(edit.keptFrom, (std::vector<std::optional<std::size_t>>{0, std::nullopt, 2}));
}

TEST(TriggerMerge, TheKeyOfALineIsItsBoardAndFileOrItsBid) {
  EXPECT_EQ(TriggerLineKey("QA1A/10AAAAA 100 rest"), "QA1A/10AAAAA");
  EXPECT_EQ(TriggerLineKey("M @ THEBOX < DL1A $123 WEITER"), "$123");
  EXPECT_EQ(TriggerLineKey("W1 @ THEBOX < DL1A $B1"), "$B1");
  EXPECT_EQ(TriggerLineKey("etwas anderes"), "");
}

TEST(TriggerMerge, EqualLinesAreMatchedInTheirOrder) {
  const Lines asRead{"L", "L", "M"};
  const Lines now{"M", "L", "L", "N"};
  const TriggerMerge merge = MergeTriggerLines(asRead, {{1, "L2"}}, now);
  EXPECT_EQ(merge.lines, (Lines{"M", "L", "L2", "N"}));
}

}  // namespace
}  // namespace dk
