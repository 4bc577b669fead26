#include "browser/mark_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/browser.h"
#include "browser/browser_functions.h"
#include "browser/load_database.h"
#include "db/record_fields.h"
#include "platform/cp437.h"
#include "support/board_steps.h"
#include "support/browser_fixture.h"
#include "support/working_file_fixture.h"

namespace dk {
namespace {

using testing::ChangeFound;
using testing::EntryRow;
using testing::ListLine;
using testing::LittleEndian32;
using testing::Mailbox;
using testing::MailRowOfSize;
using testing::Padded;
using testing::Place;
using testing::PlaceLevel;
using testing::UserBytes;
using testing::UserFields;
using testing::UserRecordWith;
using Marks = std::vector<std::int64_t>;

// Times as the records keep them: seconds of the date and time of day, no zone worked in.
constexpr std::uint32_t k31Jan2024At10 = 1706695200;
constexpr std::uint32_t k1Feb2024 = 1706745600;
constexpr std::uint32_t k31Dec2023At2359 = 1704067140;
constexpr std::uint32_t k11Dec2026At08 = 1796976000;  // ten days before the test's today

struct User {
  UserFields text;
  std::uint32_t lastLogin = 0;
  std::uint32_t logins = 0;
};

std::string UserRecord(const User& u) {
  std::string r = UserRecordWith(u.text);
  Place(r, 219, LittleEndian32(u.lastLogin));
  Place(r, 231 + 12, LittleEndian32(u.logins));
  return r;
}

// A user slot as the erase leaves it: bytes 0 to 374 cleared, the rest as it was.
std::string ErasedUser() {
  std::string r = UserRecord({{.call = "QX9XX", .name = "Weg"}, k1Feb2024, 3});
  r.replace(0, 375, std::string(375, '\0'));
  Place(r, 400, "rest");
  return r;
}

class MarkSelection : public ::testing::Test, public testing::WorkingFileFixture {
 protected:
  // A user weighs 256 bytes in the marked line. Record 1 the mailbox's own, 4 and 7 erased; 3 and 6
  // repeat the call of 2, 8 has none.
  void OpenUsers() {
    Open(
        DatabaseKind::kUsers,
        {std::string(512, '\0'), UserRecord({{.call = "QA1AA", .name = "Anna"}, k31Jan2024At10, 5}),
         UserRecord({{.call = "qa1aa", .name = ""}, 0, 0}), ErasedUser(),
         UserRecord({{.call = "QB2BB", .name = "Bernd"}, k1Feb2024, 12}),
         UserRecord({{.call = "QA1AA", .name = "anna2"}, k31Dec2023At2359, 5}), ErasedUser(),
         UserRecord({{.call = "", .name = "Nobody"}, k11Dec2026At08, 1})});
  }

  // Chooses item `item` (from 1) of the pop-up shown next.
  void Pick(int item) {
    for (int i = 1; i < item; ++i) t.console.PressScan(kScanDown);
    t.console.Press(kEnter);
  }
  // The field of that label, through the pages of the field pop-up: a page of more than 17
  // fields shows 16 and "weitere Felder...".
  void PickField(std::string_view label) {
    const std::span<const RecordField> fields = RecordFieldsOf(state.kind());
    int at = 0;
    while (fields[static_cast<std::size_t>(at)].label != label) ++at;
    int first = 0;
    while (static_cast<int>(fields.size()) - first > 17 && at >= first + 16) {
      Pick(17);
      first += 16;
    }
    Pick(at - first + 1);
  }
  // The whole dialog: "Auswahl...", item 1, the field, the comparison (its place in the
  // pop-up), the value and the action (1 neu, 2 dazu, 3 nur unter den markierten, 4 weg).
  void MarkBy(std::string_view field, int comparison, std::string_view value, int action) {
    Pick(1);
    PickField(field);
    Pick(comparison);
    if (!value.empty()) {
      t.console.Type(value);
      t.console.Press(kEnter);
    }
    Pick(action);
    RunSelection(state);
    EXPECT_EQ(t.console.KeysLeft(), 0u) << field << " " << value;
  }
  Marks Marked() const {
    Marks marked;
    for (std::int64_t n = 0; n <= state.db.recordCount + 1; ++n)
      if (state.IsMarked(n)) marked.push_back(n);
    return marked;
  }
  void MarkOnly(const Marks& marks) {
    state.DropMarks();
    for (std::int64_t n : marks) state.Mark(n, 256);
  }
};

// The places of the comparisons in the pop-up: a text offers = <> < <= > >= enthält,
// beginnt mit, leer, nicht leer; a number the six orderings; a date the six and leer,
// nicht leer.
enum Cmp { kEq = 1, kNe, kLt, kLe, kGt, kGe, kContains, kStarts, kTextEmpty, kTextNotEmpty };
constexpr int kDateEmpty = 7, kDateNotEmpty = 8;

TEST_F(MarkSelection, ConditionsOnEachKindOfUserField) {
  OpenUsers();
  struct Case {
    std::string_view field;
    int comparison;
    std::string_view value;
    Marks marked;
  };
  const Case cases[] = {
      {"Name", kContains, "ANN", {2, 6}},  // without regard to case
      {"Name", kStarts, "b", {5}},
      {"Name", kTextEmpty, "", {3}},  // the erased slots have no name either, but are none
      {"Name", kTextNotEmpty, "", {2, 5, 6, 8}},
      {"Rufzeichen", kEq, "qa1aa", {2, 3, 6}},
      {"Rufzeichen", kNe, "QA1AA", {5, 8}},
      {"Rufzeichen", kLt, "QB", {2, 3, 6, 8}},
      {"Logins", kGt, "4", {2, 5, 6}},
      {"Logins", kEq, "5", {2, 6}},
      {"Logins", kNe, "5", {3, 5, 8}},
      {"Logins", kLe, "1", {3, 8}},
      {"Nr.", kGe, "6", {6, 8}},
      // Dates by their day as the detail view shows them; a time of 0 takes no comparison.
      {"Last login", kLt, "01.02.2024", {2, 6}},
      {"Last login", kLe, "31.01.2024", {2, 6}},
      {"Last login", kEq, "31.01.2024", {2}},
      {"Last login", kGe, "1.2.2024", {5, 8}},
      {"Last login", kGt, "01.02.2024", {8}},
      {"Last login", kNe, "31.12.2023", {2, 5, 8}},
      {"Last login", kGe, "-10", {8}},  // today is 21.12.2026
      {"Last login", kLt, "-10", {2, 5, 6}},
      {"Last login", kDateEmpty, "", {3}},
      {"Last login", kDateNotEmpty, "", {2, 5, 6, 8}},
  };
  for (const Case& c : cases) {
    MarkBy(c.field, c.comparison, c.value, 1);
    EXPECT_EQ(Marked(), c.marked) << c.field << " " << c.comparison << " " << c.value;
    EXPECT_EQ(state.markedCount(), static_cast<std::int64_t>(c.marked.size()));
    EXPECT_EQ(state.markedBytes(), 256.0 * static_cast<double>(c.marked.size()));
  }
}

TEST_F(MarkSelection, WhatToDoWithTheRecordsThatMeetIt) {
  OpenUsers();
  struct Case {
    int action;
    Marks before, after;
  };
  // "Logins > 4" holds for 2, 5 and 6.
  const Case cases[] = {
      {1, {3, 8}, {2, 5, 6}},        // neu markieren
      {2, {3, 8}, {2, 3, 5, 6, 8}},  // dazu markieren
      {3, {3, 5, 8}, {5}},           // nur unter den markierten
      {3, {4}, {}},                  // a marked empty slot meets no condition
      {4, {2, 3, 8}, {3, 8}},        // Markierung entfernen
  };
  for (const Case& c : cases) {
    MarkOnly(c.before);
    MarkBy("Logins", kGt, "4", c.action);
    EXPECT_EQ(Marked(), c.after) << c.action;
    EXPECT_EQ(state.markedBytes(), 256.0 * static_cast<double>(c.after.size()));
  }
}

TEST_F(MarkSelection, TheDialogOffersTheFieldsOfTheKindAndWhatFitsTheField) {
  OpenUsers();
  // The pop-up waiting for its key, items from row 4, column 56.
  const auto popup = [&](int rows) {
    EXPECT_THROW(RunSelection(state), ScriptUsedUp);
    std::vector<std::string> items;
    for (int row = 4; row < 4 + rows; ++row) {
      const std::string item = t.console.screen().Text(row, 56, 24);
      items.push_back(item.substr(0, item.find_last_not_of(" \xB3") + 1));
    }
    EXPECT_EQ(t.At(3, 55).ch, 0xDA);
    EXPECT_EQ(t.At(4 + rows, 55).ch, 0xC0);  // within rows 3 to 21
    return items;
  };
  Pick(1);
  const std::vector<std::string> first = popup(17);
  EXPECT_EQ(first[0], "Nr.");
  EXPECT_EQ(first[1], "Rufzeichen");
  EXPECT_EQ(first[7], "Passwortl\x84nge");
  EXPECT_EQ(first[15], "PacLen");
  EXPECT_EQ(first[16], "weitere Felder...");
  EXPECT_EQ(t.At(21, 55).ch, 0xC0);

  Pick(1);
  Pick(17);
  const std::vector<std::string> second = popup(9);
  EXPECT_EQ(second[0], "Flags");
  EXPECT_EQ(second[1], "Last login");
  EXPECT_EQ(second[8], "Bytes");

  const auto comparisons = [&](std::string_view field, int count) {
    Pick(1);
    PickField(field);
    std::string all;
    for (const std::string& item : popup(count)) all += item + "|";
    return all;
  };
  EXPECT_EQ(comparisons("Name", 10), "=|<>|<|\xF3|>|\xF2|enth\x84lt|beginnt mit|leer|nicht leer|");
  EXPECT_EQ(comparisons("Logins", 6), "=|<>|<|\xF3|>|\xF2|");
  EXPECT_EQ(comparisons("Last login", 8), "=|<>|<|\xF3|>|\xF2|leer|nicht leer|");
}

TEST_F(MarkSelection, AValueThatFitsNotIsNamedAndAskedAgain) {
  OpenUsers();
  Pick(1);
  PickField("Logins");
  Pick(kGt);
  EXPECT_THROW(RunSelection(state), ScriptUsedUp);
  EXPECT_EQ(t.Row(3).substr(0, 9), "eine Zahl");
  Pick(1);
  PickField("Logins");
  Pick(kGt);
  t.console.Type("viele");
  t.console.Press(kEnter);
  EXPECT_THROW(RunSelection(state), ScriptUsedUp);
  EXPECT_EQ(t.Row(3).substr(0, 18), "keine Zahl: \"viele");
  EXPECT_EQ(t.Row(21).substr(0, 16), "Logins > Wert: v");
  EXPECT_EQ(Marked(), Marks{});
}

TEST_F(MarkSelection, EscAtEachStepMarksNothing) {
  OpenUsers();
  MarkOnly({3});
  for (int step = 0; step < 4; ++step) {
    Pick(1);
    if (step > 0) PickField("Logins");
    if (step > 1) Pick(kGt);
    if (step > 2) {
      t.console.Type("4");
      t.console.Press(kEnter);
    }
    t.console.Press(kEsc);
    RunSelection(state);
    EXPECT_EQ(Marked(), Marks{3}) << step;
    EXPECT_EQ(t.console.KeysLeft(), 0u);
  }
  // Enter on an empty value gives up as well.
  Pick(1);
  PickField("Name");
  Pick(kEq);
  t.console.Press(kEnter);
  RunSelection(state);
  EXPECT_EQ(Marked(), Marks{3});
}

TEST_F(MarkSelection, EscStopsAMarkingAndKeepsTheMarksMadeSoFar) {
  std::vector<std::string> records{std::string(512, '\0')};
  for (int n = 2; n <= 300; ++n) records.push_back(UserRecord({{.call = "QA1AA"}, 0, 7}));
  Open(DatabaseKind::kUsers, records);
  std::string why;
  const std::optional<Condition> condition =
      MakeCondition(DatabaseKind::kUsers, *FieldIndex(DatabaseKind::kUsers, "logins"),
                    Comparison::kEqual, "7", DateStyle::kGerman, 0, &why);
  ASSERT_TRUE(condition) << why;
  // The keyboard is looked at every 64 records: Esc is found at record 128, which is the
  // last one taken.
  t.console.PressAfterPolls(Key::Char(kEsc), 1);
  MarkByCondition(state, *condition, MarkAction::kMarkAnew);
  EXPECT_EQ(state.markedCount(), 127);
  EXPECT_TRUE(state.IsMarked(128));
  EXPECT_FALSE(state.IsMarked(129));
  EXPECT_EQ(t.Row(3), std::string(80, ' '));
  EXPECT_EQ(t.console.KeysLeft(), 0u);

  // Without Esc the duplicates of the call run to the end.
  state.DropMarks();
  MarkDuplicates(state);
  EXPECT_EQ(state.markedCount(), 298);
  EXPECT_FALSE(state.IsMarked(2));
}

TEST_F(MarkSelection, DuplicatesKeepTheFirstOccurrenceUnmarked) {
  OpenUsers();
  Pick(2);
  RunSelection(state);
  // 3 and 6 repeat the call of 2 (case aside); 8 has no call, 4 and 7 are empty slots.
  EXPECT_EQ(Marked(), (Marks{3, 6}));
  EXPECT_EQ(t.Row(2).substr(0, 18), "Doppelte markieren");
}

// Thousands of different calls, each met again later in the other case: only the second
// meeting of each is marked, however the keys fall into the table that holds them.
TEST_F(MarkSelection, DuplicatesAmongThousandsOfCalls) {
  constexpr int kCalls = 3000;
  auto call = [](int i, bool lower) {
    return std::string(lower ? "qa" : "QA") + std::to_string(i);
  };
  std::vector<std::string> records{std::string(512, '\0')};
  for (int i = 0; i < kCalls; ++i) records.push_back(UserRecord({{.call = call(i, false)}, 0, 0}));
  // Backwards, so that a repeat meets its first occurrence far away.
  for (int i = kCalls - 1; i >= 0; --i)
    records.push_back(UserRecord({{.call = call(i, true)}, 0, 0}));
  Open(DatabaseKind::kUsers, records);
  MarkDuplicates(state);
  EXPECT_EQ(state.markedCount(), kCalls);
  for (int n = 2; n <= 2 * kCalls + 1; ++n) ASSERT_EQ(state.IsMarked(n), n > kCalls + 1) << n;
}

TEST_F(MarkSelection, DuplicateNeighboursByTheirAddressUpToTheFirstStop) {
  auto box = [](std::string_view address) {
    std::string r(256, '\0');
    Place(r, 0, Padded(address, 40));
    return r;
  };
  Open(DatabaseKind::kBoxes,
       {std::string(256, '\0'), box("DB0AAA.#BAY.DEU.EU"), box("DB0BBB"), box("db0aaa.#NRW"),
        std::string(256, '\0'), std::string(256, '\0'), box("DB0AAA"), box(".#BAY"), box(".#NRW")});
  Pick(2);
  RunSelection(state);
  EXPECT_EQ(Marked(), (Marks{4, 7}));  // an address starting with "." has no key

  Pick(3);
  RunSelection(state);
  EXPECT_EQ(Marked(), (Marks{4, 5, 6, 7}));
}

TEST_F(MarkSelection, DuplicateBids) {
  auto bid = [](std::string_view id, std::string_view board) {
    return Padded(id, 13) + Padded(board, 21);
  };
  Open(DatabaseKind::kBids, {std::string(34, '\0'), bid("ABC123", "TEST"), bid("abc123", "OTHER"),
                             std::string(34, '\0'), std::string(34, '\0'), bid("", "TEST"),
                             bid("", "TEST"), bid("X", "A"), bid("ABC123", "A")});
  Pick(2);
  RunSelection(state);
  EXPECT_EQ(Marked(), (Marks{3, 9}));
  EXPECT_EQ(state.markedBytes(), 256);  // a BID record weighs 128
}

class MailSelection : public MarkSelection {
 protected:
  static std::string Mail(std::string_view file, std::string_view bid, char state = '>') {
    return ListLine{.fileName = std::string(file), .state = state, .bid = std::string(bid)}.Bytes();
  }
  // The start of a mail file: the header, the receive lines, the empty line ending it.
  static std::string MailFile(std::string_view receiveLines) {
    return "TEST < DL1ABC @DB0XYZ $4A0123DB0XY #0   %!#!#! =!!! |P!!!!!!!!!!!!!!! \r\n" +
           std::string(139, '.') + "\r\n" + std::string(252, '.') + "\r\nTreffen\r\n" +
           std::string(receiveLines) + "From: DL1ABC @ DB0XYZ\r\n\r\nText\r\n";
  }
};

TEST_F(MailSelection, EntryRowsAndErasedMailsAndDuplicateBidsInTheBoard) {
  PlaceLevel(t.app.board, "BOARDS");
  Open(DatabaseKind::kUserMail, {EntryRow("DL1ABC"), EntryRow("DL2XYZ"), Mail("0000001", "B1"),
                                 Mail("0000002", "b1"), Mail("0000003", "B1", 'E'),
                                 Mail("0000004", ""), Mail("0000005", ""), Mail("0000006", "B2")});
  ChangeFound(t.app.board, [](LevelFound& found) { found.lineCount = 2; });
  Pick(2);
  RunSelection(state);
  EXPECT_EQ(Marked(), (Marks{4}));
  EXPECT_EQ(state.markedBytes(), 100);

  Pick(3);
  RunSelection(state);
  EXPECT_EQ(Marked(), (Marks{4, 5}));

  // Every mail row meets "Nr. > 0"; the entry rows are none.
  MarkBy("Nr.", kGt, "0", 1);
  EXPECT_EQ(Marked(), (Marks{3, 4, 6, 7, 8}));
}

TEST_F(MailSelection, TheDateOfAMailIsItsNewestReceiveStampElseItsFilesTime) {
  PlaceLevel(t.app.board, "BOARDS");
  dir.Write("BOARDS/0000001", MailFile("R:240131/2359z @:DB0AAA\r\nR:240202/0800z @:DB0BBB\r\n"));
  dir.Write("BOARDS/0000002", MailFile("R:231231/1200z @:DB0AAA\r\n"));
  dir.Write("BOARDS/0000003", MailFile(""));  // written now: 2026 by the computer's clock
  Open(DatabaseKind::kUserMail,
       {Mail("0000001", "B1"), Mail("0000002", "B2"), Mail("0000003", "B3"), Mail("../x", "B4")});
  MarkBy("Datum", kGe, "01.02.2024", 1);
  EXPECT_EQ(Marked(), (Marks{1, 3}));
  MarkBy("Datum", kEq, "31.12.2023", 1);
  EXPECT_EQ(Marked(), (Marks{2}));
  MarkBy("Datum", kDateEmpty, "", 1);  // no plain name: no file is read for it
  EXPECT_EQ(Marked(), (Marks{4}));

  // The dates are kept for the opening of the level: a mail file written over is not
  // read again.
  dir.Write("BOARDS/0000002", MailFile("R:250101/1200z @:DB0AAA\r\n"));
  MarkBy("Datum", kEq, "31.12.2023", 1);
  EXPECT_EQ(Marked(), (Marks{2}));
}

// The whole path: the function menu's "Auswahl...", the marks in the footer, Delete on the
// marked records and the save into the mailbox's file.
TEST(MarkSelectionScenario, DuplicatesAndAConditionMarkedThenErasedAndSaved) {
  Mailbox m;
  auto user = [](std::string_view call, std::uint32_t lastLogin) {
    std::string r = UserBytes(call);
    Place(r, 219, LittleEndian32(lastLogin));
    return r;
  };
  std::string erased = UserBytes("DA4");
  erased.replace(0, 375, std::string(375, '\0'));
  const std::string original = UserBytes("", "", "") + user("DA2", k11Dec2026At08) +
                               user("da2", k11Dec2026At08) + erased + user("DA5", k31Jan2024At10) +
                               user("DA6", k11Dec2026At08);
  m.dir.Write("MB/users.qdv", original);
  m.t.app.mainMenuChoice = MainItem::kUsers;
  BrowserSession state = SessionOf(m.t.app);
  ASSERT_TRUE(LoadDatabase(m.t.app.console, m.t.app.config, m.t.app.board, DatabaseKind::kUsers,
                           m.t.app.footerNotice, state.db));
  auto menuItem = [&](int item) {
    m.t.console.Press(' ');
    for (int i = 1; i < item; ++i) m.t.console.PressScan(kScanDown);
    m.t.console.Press(kEnter);
  };
  auto pick = [&](int item) {
    for (int i = 1; i < item; ++i) m.t.console.PressScan(kScanDown);
    m.t.console.Press(kEnter);
  };
  // Each marking looks at the keyboard for Esc as it goes, so every run of keys ends there.
  menuItem(7);  // "Auswahl..."
  pick(2);      // "Doppelte markieren"
  EXPECT_THROW(RunBrowser(state), ScriptUsedUp);
  EXPECT_EQ(m.t.Row(21).substr(0, 24), "Markiert: 1 ( 256 Bytes)");
  menuItem(7);
  pick(1);  // "Markieren nach Bedingung"
  pick(17);
  pick(2);  // "Last login"
  pick(3);  // "<"
  m.t.console.Type("-365");
  m.t.console.Press(kEnter);
  pick(2);  // "dazu markieren"
  EXPECT_THROW(RunBrowser(state), ScriptUsedUp);
  EXPECT_EQ(m.t.Row(21).substr(0, 24), "Markiert: 2 ( 512 Bytes)");
  EXPECT_TRUE(state.IsMarked(3));
  EXPECT_TRUE(state.IsMarked(5));

  m.t.console.PressScan(kScanDelete);
  m.t.console.PressScan(kScanF10);
  EXPECT_EQ(RunBrowser(state), Next::RunMenuChoice);
  std::string expected = original;
  for (int n : {3, 5})
    expected.replace(static_cast<std::size_t>(n - 1) * 512, 375, std::string(375, '\0'));
  EXPECT_EQ(m.dir.Read("MB/users.qdv"), expected);
}

TEST_F(MailSelection, TriggerFileRowsByTheFieldsOfTheirLines) {
  // Inside the trigger file of distributor DB0ABC: three user mail lines, the second row
  // erased (its name cleared), the third the same mail as the first.
  PlaceLevel(t.app.board, "MB\\FWD", "\\U_DB0ABC");
  // Rows of mails of 2000, 10 and 500 bytes, all of the same BID.
  std::string erased = MailRowOfSize("1000002", "DL1BBB", "Zweite", 10);
  erased.replace(0, 8, std::string(8, '\0'));
  Open(DatabaseKind::kTriggers, {MailRowOfSize("1000001", "DL1AAA", "Erste", 2000), erased,
                                 MailRowOfSize("1000003", "DL1CCC", "Dritte", 500)});
  std::string links;
  for (const char* number : {"7", "8", "9"}) links += Padded(number, 10) + Padded("", 20) + "\r\n";
  dir.Write("dpkr4.tmp", links);
  ASSERT_TRUE(state.db.links.Open("dpkr4.tmp", 32));
  ChangeFound(t.app.board, [](LevelFound& found) {
    found.triggerKind = "U";
    found.linkListOpen = true;
    found.triggerLines = {"; a comment line", "DL1ZZZ/1000001 2000 rest", "DL1ZZZ/1000002 10 x",
                          "SYSOP/1000003 500 y"};
    found.triggerRowLines = {1, 2, 3};
  });
  struct Case {
    std::string_view field;
    int comparison;
    std::string_view value;
    Marks marked;
  };
  const Case cases[] = {
      {"Board", kEq, "dl1zzz", {1}},  // the erased row 2 is an empty slot
      {"Board", kStarts, "SYS", {3}},
      {"Datei", kEq, "1000003", {3}},
      {"Gr\x94\xE1"
       "e",
       kGt,
       "100",
       {1, 3}},
      {"Gr\x94\xE1"
       "e",
       kLt,
       "1000",
       {3}},
      {"Verteiler", kEq, "db0abc", {1, 3}},
      {"Nr.", kGe, "2", {3}},
  };
  for (const Case& c : cases) {
    MarkBy(c.field, c.comparison, c.value, 1);
    EXPECT_EQ(Marked(), c.marked) << c.field << " " << c.value;
  }
  EXPECT_EQ(state.markedBytes(), 500);  // a row weighs its mail's size
  MarkBy("Verteiler", kEq, "DB0ABC", 1);
  EXPECT_EQ(state.markedBytes(), 2500);
  state.DropMarks();
  Pick(3);
  RunSelection(state);
  EXPECT_EQ(Marked(), Marks{2});
  Pick(2);
  RunSelection(state);
  EXPECT_EQ(Marked(), (Marks{2, 3}));  // row 3 queues the mail of row 1 again
}

TEST(MarkSelectionMenu, OfferedWhereTheKindHasFields) {
  for (DatabaseKind kind :
       {DatabaseKind::kUsers, DatabaseKind::kBoxes, DatabaseKind::kBids, DatabaseKind::kUserMail,
        DatabaseKind::kInfoMail, DatabaseKind::kTriggers})
    EXPECT_TRUE(SelectionOffered(kind)) << static_cast<int>(kind);
}

}  // namespace
}  // namespace dk
