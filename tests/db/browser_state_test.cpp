#include "db/browser_state.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace dk {
namespace {

// A browser state over no file: the marks work by record number alone.
struct Marks {
  BrowserMemory memory;
  BoardLevel board;
  BrowserState state{memory, board};

  explicit Marks(DatabaseKind kind, std::int64_t recordCount = 20) {
    state.db.kind = kind;
    state.db.recordCount = recordCount;
    state.ResetMarks(recordCount);
  }

  std::vector<std::int64_t> Visited() const {
    std::vector<std::int64_t> numbers;
    state.ForEachMarked([&](std::int64_t n) { numbers.push_back(n); });
    return numbers;
  }
};

TEST(BrowserState, MarkingTwiceCountsOnceWithTheFirstWeight) {
  for (DatabaseKind kind : {DatabaseKind::kUsers, DatabaseKind::kUserMail}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Marks m(kind);
    m.state.Mark(3, 256);
    m.state.Mark(3, 999);
    EXPECT_TRUE(m.state.IsMarked(3));
    EXPECT_EQ(m.state.markedCount(), 1);
    EXPECT_EQ(m.state.markedBytes(), 256);
  }
}

TEST(BrowserState, UnmarkingARecordNotMarkedChangesNothing) {
  Marks m(DatabaseKind::kBids);
  m.state.Mark(2, 128);
  m.state.Unmark(4, 128);
  m.state.Unmark(-1, 128);
  m.state.Unmark(1000, 128);
  EXPECT_EQ(m.state.markedCount(), 1);
  EXPECT_EQ(m.state.markedBytes(), 128);
  EXPECT_EQ(m.Visited(), (std::vector<std::int64_t>{2}));
}

TEST(BrowserState, NegativeNumbersAreNeverMarked) {
  Marks m(DatabaseKind::kUsers);
  m.state.Mark(-1, 256);
  EXPECT_FALSE(m.state.IsMarked(-1));
  EXPECT_EQ(m.state.markedCount(), 0);
  EXPECT_EQ(m.state.markedBytes(), 0);
}

// A row of a board list weighs its mail's size when marked; an erasure in between may make
// it weigh nothing, and unmarking still takes away what marking added.
TEST(BrowserState, ListRowsGiveBackTheWeightTheyWereMarkedWith) {
  for (DatabaseKind kind :
       {DatabaseKind::kUserMail, DatabaseKind::kInfoMail, DatabaseKind::kTriggers}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Marks m(kind);
    m.state.Mark(5, 1000);
    m.state.Mark(6, 24);
    m.state.Unmark(5, 0);
    EXPECT_EQ(m.state.markedCount(), 1);
    EXPECT_EQ(m.state.markedBytes(), 24);
  }
}

// Records of the system files always weigh the same: unmarking takes away the weight given.
TEST(BrowserState, SystemRecordsGiveBackTheWeightGiven) {
  Marks m(DatabaseKind::kBoxes);
  m.state.Mark(5, 128);
  m.state.Unmark(5, 100);
  EXPECT_EQ(m.state.markedCount(), 0);
  EXPECT_EQ(m.state.markedBytes(), 28);
}

TEST(BrowserState, DropAndResetLeaveNoMarkAndNoKeptWeight) {
  Marks dropped(DatabaseKind::kUserMail);
  Marks reset(DatabaseKind::kUserMail);
  for (Marks* m : {&dropped, &reset}) {
    m->state.Mark(2, 500);
    m->state.Mark(7, 300);
  }
  dropped.state.DropMarks();
  reset.state.ResetMarks(5);
  for (Marks* m : {&dropped, &reset}) {
    EXPECT_EQ(m->state.markedCount(), 0);
    EXPECT_EQ(m->state.markedBytes(), 0);
    EXPECT_FALSE(m->state.IsMarked(2));
    EXPECT_FALSE(m->state.IsMarked(7));
    EXPECT_TRUE(m->Visited().empty());
    // Marked anew, the row gives back its new weight, not the one it had before.
    m->state.Mark(2, 40);
    m->state.Unmark(2, 0);
    EXPECT_EQ(m->state.markedBytes(), 0);
  }
}

// Marks past the table made at the opening: a save that merged may have added records.
TEST(BrowserState, RecordsPastTheOpenedCountCanBeMarked) {
  Marks m(DatabaseKind::kUsers, 3);
  m.state.db.recordCount = 10;
  m.state.Mark(9, 256);
  EXPECT_TRUE(m.state.IsMarked(9));
  EXPECT_EQ(m.Visited(), (std::vector<std::int64_t>{9}));
}

TEST(BrowserState, EveryMarkIsVisitedFromTheFirstShownRecordOn) {
  Marks m(DatabaseKind::kUsers, 6);
  m.state.db.firstShownRecord = 2;
  for (std::int64_t n : {1, 2, 4, 6, 7}) m.state.Mark(n, 256);
  EXPECT_EQ(m.Visited(), (std::vector<std::int64_t>{2, 4, 6}));
  EXPECT_EQ(m.state.markedCount(), 5);
}

// Random runs of the four operations against a plain map of what is marked with which
// weight: after every step the count is the number of marked records and the bytes the sum
// of their weights.
TEST(BrowserState, CountAndBytesFollowEveryStep) {
  constexpr std::int64_t kRecords = 30;
  std::mt19937 random(22);
  for (DatabaseKind kind : {DatabaseKind::kUsers, DatabaseKind::kUserMail}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const bool keepsWeights = kind == DatabaseKind::kUserMail;
    Marks m(kind, kRecords);
    std::map<std::int64_t, double> marked;
    for (int step = 0; step < 5000; ++step) {
      const std::int64_t n = static_cast<std::int64_t>(random() % (kRecords + 3));
      // The system files weigh each record the same; a list row weighs its own size.
      const double weight = keepsWeights ? static_cast<double>(random() % 1000) : 256;
      switch (random() % 20) {
        case 0:
          m.state.DropMarks();
          marked.clear();
          break;
        case 1:
          m.state.ResetMarks(kRecords);
          marked.clear();
          break;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
          m.state.Unmark(n, weight);
          marked.erase(n);
          break;
        default:
          m.state.Mark(n, weight);
          marked.emplace(n, weight);
          break;
      }
      std::int64_t count = 0;
      for (std::int64_t i = -1; i <= kRecords + 5; ++i) count += m.state.IsMarked(i) ? 1 : 0;
      double bytes = 0;
      for (const auto& [number, w] : marked) bytes += w;
      ASSERT_EQ(count, static_cast<std::int64_t>(marked.size())) << "step " << step;
      ASSERT_EQ(m.state.markedCount(), count) << "step " << step;
      ASSERT_EQ(m.state.markedBytes(), bytes) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace dk
