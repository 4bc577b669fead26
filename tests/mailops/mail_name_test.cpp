/*
 * Checks MakeMailName, which makes a seven-character file name and a twelve-character bid from the
 * last name used, a call, the clock and a test for taken names. The time gives the first six
 * characters of the name and the seventh counts within that slot. Each test therefore sets the
 * clock and varies the last name, the call or the names taken.
 */
#include "mailops/mail_name.h"

#include <gtest/gtest.h>

#include <set>

#include "support/test_app.h"

namespace dk {
namespace {

using testing::FixedClock;

auto NoneTaken() {
  return [](const std::string&) { return false; };
}

TEST(MakeMailName, StemFromTheClock) {
  struct Case {
    LocalTime time;
    const char* name;
  };
  // Month 12 is C, day 31 V, hour 23 N; minute 59 gives slot T (29), second 119 of the
  // period gives the last slot Z (357 div 10 = 35).
  for (const Case& c :
       {Case{{2029, 12, 31, 23, 59, 59}, "9CVNTZ0"}, Case{{2020, 1, 1, 0, 0, 0}, "0110000"},
        Case{{2026, 3, 5, 9, 6, 3}, "6359300"}}) {
    FixedClock clock;
    clock.now = c.time;
    EXPECT_EQ(MakeMailName("0000000", "DL1ABC", clock, NoneTaken()).fileName, c.name);
  }
}

TEST(MakeMailName, CounterWithinTheSlot) {
  FixedClock clock;
  // Minute 7 is the second minute of period 3, so this is second 105 of it: 315 div 10 = 31, which
  // is V.
  clock.now = {2026, 3, 5, 9, 7, 45};  // stem 63593V
  EXPECT_EQ(MakeMailName("63593V0", "DL1ABC", clock, NoneTaken()).fileName, "63593V1");
  EXPECT_EQ(MakeMailName("63593V9", "DL1ABC", clock, NoneTaken()).fileName, "63593VA");
  EXPECT_EQ(MakeMailName("63593VY", "DL1ABC", clock, NoneTaken()).fileName, "63593VZ");
  // Another slot, an empty list or a counter that is no digit start at 0.
  EXPECT_EQ(MakeMailName("63593U5", "DL1ABC", clock, NoneTaken()).fileName, "63593V0");
  EXPECT_EQ(MakeMailName("", "DL1ABC", clock, NoneTaken()).fileName, "63593V0");
  EXPECT_EQ(MakeMailName("63593Va", "DL1ABC", clock, NoneTaken()).fileName, "63593V0");
  // One reading for each of the six calls: a slot with a free name needs no second look at the
  // clock.
  EXPECT_EQ(clock.reads, 6);
}

TEST(MakeMailName, SkipsNamesTakenInTheBoard) {
  FixedClock clock;
  clock.now = {2026, 3, 5, 9, 7, 45};
  const std::set<std::string> taken = {"63593V0", "63593V1", "63593V3"};
  auto isTaken = [&](const std::string& n) { return taken.count(n) > 0; };
  // Taken names are stepped over: 0 and 1 are taken, so 2 is given; after 2 the taken 3 leads to
  // 4.
  EXPECT_EQ(MakeMailName("0000000", "DL1ABC", clock, isTaken).fileName, "63593V2");
  EXPECT_EQ(MakeMailName("63593V2", "DL1ABC", clock, isTaken).fileName, "63593V4");
}

TEST(MakeMailName, EverySlotNameTakenWaitsForTheNextSlot) {
  FixedClock clock;
  // Second 106 of the period is still slot V (318 div 10 = 31); only the third reading, second
  // 109, gives 327 div 10 = 32, W.
  clock.script = {{2026, 3, 5, 9, 7, 45}, {2026, 3, 5, 9, 7, 46}, {2026, 3, 5, 9, 7, 49}};
  auto isTaken = [](const std::string& n) { return n.starts_with("63593V"); };
  const MailName name = MakeMailName("0000000", "DL1ABC", clock, isTaken);
  EXPECT_EQ(name.fileName, "63593W0");
  EXPECT_EQ(name.bid, "635DL1ABC3W0");
  EXPECT_EQ(clock.reads, 3);
}

TEST(MakeMailName, BidFillsShortCallsWithZeros) {
  FixedClock clock;
  clock.now = {2026, 3, 5, 9, 7, 45};
  // Year digit, month and day, the call filled up to six characters, the two slot characters, then
  // a 0 that stays even where the file name counts higher.
  EXPECT_EQ(MakeMailName("", "DL1AB", clock, NoneTaken()).bid, "635DL1AB03V0");
  EXPECT_EQ(MakeMailName("", "Q1AB", clock, NoneTaken()).bid, "635Q1AB003V0");
  EXPECT_EQ(MakeMailName("", "", clock, NoneTaken()).bid, "6350000003V0");
  // The counter and the hour are not part of it.
  EXPECT_EQ(MakeMailName("63593V4", "DL1ABC", clock, NoneTaken()).bid, "635DL1ABC3V0");
}

}  // namespace
}  // namespace dk
