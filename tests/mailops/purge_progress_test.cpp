/*
 * Checks that the purge's progress display turns a record number and a total into a bar of up to
 * twenty blocks, five percent each, with the percentage beside it.
 */
#include "mailops/purge_progress.h"

#include <gtest/gtest.h>

#include "support/test_app.h"

namespace dk {
namespace {

TEST(PurgeProgress, BarRoundsHalvesToTheEvenNumber) {
  struct Case {
    std::int64_t i, n;
    const char* percent;
    std::size_t blocks;
  };
  // 12.5 % is 2.5 blocks and 37.5 % is 7.5 blocks; 6.2 % is 1.24 blocks.
  for (const Case& c : {Case{100, 800, " 12.5 %  ", 2}, Case{300, 800, " 37.5 %  ", 8},
                        Case{100, 1600, " 6.2 %  ", 1}, Case{100, 400, " 25 %  ", 5}}) {
    testing::TestApp t;
    ShowPurgeProgress(t.console, c.i, c.n);
    const std::string bar = t.console.screen().Text(3, 50, 20);
    EXPECT_EQ(bar, std::string(c.blocks, '\xB2') + std::string(20 - c.blocks, ' '))
        << c.i << "/" << c.n;
    // The expected texts are 7 to 9 characters long, so only as many cells are compared as each
    // one has.
    EXPECT_EQ(t.console.screen().Text(3, 70, 9).substr(0, std::string(c.percent).size()),
              c.percent);
  }
}

}  // namespace
}  // namespace dk
