#include "boards/user_statistics.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "support/working_file_fixture.h"

namespace dk {
namespace {

using testing::Padded;
using testing::UserFields;
using testing::UserRecordWith;

// Stops the program at a given look at the keyboard, so a test can read the screen as it
// stood in the middle of a long loop.
struct Stopped {};
class StoppingConsole : public VirtualConsole {
 public:
  explicit StoppingConsole(int stopAt) : stopAt_(stopAt) {}
  Key PollKey() override {
    if (polls() + 1 == stopAt_) throw Stopped();
    return VirtualConsole::PollKey();
  }

 private:
  int stopAt_;
};

// A key the per-record polls do not find; only the wait at the end takes it.
Key KeyForTheWait() {
  return Key::Char('x');
}

class UserStatisticsTest : public ::testing::Test, public testing::WorkingFileFixture {
 protected:
  // Record 1 the mailbox's own (no name, home or language), record 5 erased, 10, 20 and 100
  // without name, 30 and the last without language, the last without home mailbox.
  void OpenSample(int count = 250) {
    std::vector<std::string> records;
    for (int n = 1; n <= count; ++n) {
      UserFields u{.call = "QA1AA", .name = "Name", .home = "QB0XX.#BAY", .language = "DL"};
      if (n == 1) u = {.call = "ZELKOR", .language = "??"};
      if (n == 10 || n == 20 || n == 100) u.name.clear();
      if (n == 30 || n == count) u.language = "??";
      if (n == count) u.home.clear();
      std::string record = UserRecordWith(u);
      if (n == 5) record.replace(0, 375, std::string(375, '\0'));
      records.push_back(record);
    }
    Open(DatabaseKind::kUsers, records);
  }
  void PressForTheWait() { t.console.PressAfterPolls(KeyForTheWait(), 1 << 30); }
  // Runs the count on a console that stops at the given poll; the screen as it stood then.
  Screen StoppedAt(int poll) {
    StoppingConsole con(poll);
    App app{con, t.clock, t.runner};
    BrowserSession s = SessionOf(app);
    OpenState(s, DatabaseKind::kUsers);
    EXPECT_THROW(UserStatistics(s.console, s), Stopped);
    return con.screen();
  }
  std::vector<std::string> ResultLines() const {
    return {t.Row(6), t.Row(7), t.Row(8), t.Row(9), t.Row(10)};
  }
  static std::vector<std::string> Expected(int users, int home, int name, int language, int places,
                                           int empty) {
    return {
        Padded(" " + std::to_string(users) + " " + std::string("User gezählt"_cp), 80, ' '),
        Padded("User ohne Home-BBS:  " + std::to_string(home) + " ", 80, ' '),
        Padded("User ohne Namen   :  " + std::to_string(name) + " ", 80, ' '),
        Padded("User ohne Sprache :  " + std::to_string(language) + " ", 80, ' '),
        Padded(" " + std::to_string(places) + " " +
                   std::string("Plätze ab Satz 2, davon leer: "_cp) + std::to_string(empty) + " ",
               80, ' ')};
  }
};

TEST_F(UserStatisticsTest, CountsEveryRecordFromOneAndWaitsForAKey) {
  OpenSample();
  PressForTheWait();
  UserStatistics(state.console, state);
  // Of the 249 places from record 2 on, the erased record 5 is empty, and no user without
  // home or name; record 1 is none either.
  EXPECT_EQ(ResultLines(), Expected(248, 1, 3, 2, 249, 1));
  EXPECT_EQ(t.console.KeysLeft(), 0u);
  EXPECT_EQ(t.console.polls(), 250);
  EXPECT_EQ(t.Row(2).substr(0, 19), "Statistikberechnung");
  EXPECT_EQ(t.At(2, 1), (Cell{'S', kLightCyan, kBlue}));
  EXPECT_EQ(t.Row(3), std::string(80, ' '));
  EXPECT_EQ(t.At(3, 50).bg, kBlue);
  EXPECT_EQ(t.Row(5), std::string(80, ' '));
  EXPECT_EQ(t.Row(11), std::string(80, ' '));
  EXPECT_EQ(t.Row(19), std::string(80, ' '));
  EXPECT_EQ(t.At(6, 2), (Cell{'2', kGrey, kBlack}));

  // A second run gives the same figures.
  t.console.WriteAt(7, 1, kGrey, kBlack, std::string(80, '#'));
  PressForTheWait();
  UserStatistics(state.console, state);
  EXPECT_EQ(ResultLines(), Expected(248, 1, 3, 2, 249, 1));
}

TEST_F(UserStatisticsTest, EscCountsTheRecordsSoFarAndTheLastOne) {
  OpenSample();
  t.console.PressAfterPolls(Key::Char(kEsc), 49);  // Esc found when record 50 is taken
  t.console.Press(KeyForTheWait());
  UserStatistics(state.console, state);
  // Records 1 to 49 and 250: the name missing in 100 is not seen; the places stay 249.
  EXPECT_EQ(ResultLines(), Expected(248, 1, 2, 2, 249, 1));
  EXPECT_EQ(t.console.KeysLeft(), 0u);
}

TEST_F(UserStatisticsTest, ProgressAtHundredAndTwoHundredOf250) {
  OpenSample();
  const Screen at99 = StoppedAt(99);
  EXPECT_EQ(at99.Text(2, 1, 19), "Statistikberechnung");
  EXPECT_EQ(at99.Text(3, 1, 15), "bitte warten...");
  EXPECT_EQ(at99.Text(3, 50, 30), std::string(30, ' '));
  EXPECT_EQ(at99.At(3, 50), (Cell{' ', kBlue, kBlack}));

  const Screen at100 = StoppedAt(100);
  EXPECT_EQ(at100.Text(3, 50, 20), std::string(8, '\xB2') + std::string(12, ' '));
  EXPECT_EQ(at100.At(3, 50).fg, kLightRed);
  EXPECT_EQ(at100.Text(3, 70, 7), " 40 %  ");
  EXPECT_EQ(at100.At(3, 71), (Cell{'4', kLightCyan, kBlue}));

  const Screen at250 = StoppedAt(250);
  EXPECT_EQ(at250.Text(3, 50, 20), std::string(16, '\xB2') + std::string(4, ' '));
  EXPECT_EQ(at250.Text(3, 70, 7), " 80 %  ");
}

TEST_F(UserStatisticsTest, PercentWithADecimalAndTheBarToTheNearestCharacter) {
  OpenSample(1100);
  // 300 of 1100: 27.2 % and 5 characters (5.44); 700: 63.6 % and 13 (12.72).
  EXPECT_EQ(StoppedAt(301).Text(3, 50, 29),
            std::string(5, '\xB2') + std::string(15, ' ') + " 27.2 %  ");
  EXPECT_EQ(StoppedAt(701).Text(3, 50, 20), std::string(13, '\xB2') + std::string(7, ' '));
}

TEST_F(UserStatisticsTest, SmallDatabase) {
  OpenSample(99);
  PressForTheWait();
  UserStatistics(state.console, state);
  EXPECT_EQ(ResultLines(), Expected(97, 1, 2, 2, 98, 1));
}

}  // namespace
}  // namespace dk
