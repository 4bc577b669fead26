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

TEST(TriggerMerge, EqualLinesAreMatchedInTheirOrder) {
  const Lines asRead{"L", "L", "M"};
  const Lines now{"M", "L", "L", "N"};
  const TriggerMerge merge = MergeTriggerLines(asRead, {{1, "L2"}}, now);
  EXPECT_EQ(merge.lines, (Lines{"M", "L", "L2", "N"}));
}

}  // namespace
}  // namespace dk
