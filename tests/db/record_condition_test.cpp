/*
 * Checks how a condition such as "call=dl1abc" or "lastlogin<-29" is read and then met or not met
 * by a raw database record. ParseCondition takes the command line's text and MakeCondition the
 * dialog's field, comparison and value; both give a Condition. RecordFields is set up for one kind
 * of database, reads a record with its number, and Matches or MatchesAll then ask it for values.
 * The records are built byte by byte at fixed offsets, and today is a constant, so relative dates
 * give the same result on any day the tests run.
 */
#include "db/record_condition.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "support/board_tree.h"
#include "support/list_line.h"
#include "support/record_bytes.h"

namespace dk {
namespace {

using testing::LittleEndian32;
using testing::Padded;
using testing::Place;

// Today in these tests: 01.03.2024, day 19783 since 01.01.1970.
constexpr std::int64_t kToday = 19783;

// A user last seen on 31.01.2024 at 23:59:59, who checked one second later and never quit.
std::string SeenUser() {
  // Bytes that are not placed stay NUL, and later cases count on that: prompt and hometime are
  // empty, rxmails and ttypwlen are 0. A value added here can turn those cases round.
  std::string r(512, '\0');
  Place(r, 0, Padded("DL1ABC", 7));
  Place(r, 7, Padded("Hans M\x81ller", 15));  // "ü" in code page 437
  Place(r, 22, Padded("DB0XYZ.#BAY.DEU.EU", 25));
  Place(r, 68, Padded("DL", 4));
  Place(r, 72, Padded("geheim", 40));
  // The last second of day 19753. The check one second later is the first second of day 19754, so
  // a comparison by anything finer or coarser than the day would show up in the date cases.
  Place(r, 219, LittleEndian32(1706745599));  // last login 31.01.2024 23:59:59
  Place(r, 223, LittleEndian32(1706745600));  // last check 01.02.2024 00:00:00
  Place(r, 227, LittleEndian32(0));           // last quit: none
  Place(r, 231, LittleEndian32(7));           // TX mails
  Place(r, 243, LittleEndian32(42));          // logins
  Place(r, 300, LittleEndian32(123456));      // bytes transferred
  return r;
}

// As the erase leaves a user: bytes 0 to 374 NUL, whatever follows them.
std::string ErasedUser() {
  // The text starts at byte 375, just behind the cleared part. The slot must still count as empty,
  // so a test of the whole record for NUL would be wrong.
  std::string r(512, '\0');
  Place(r, 375, "kept after the erase");
  return r;
}

struct Case {
  const char* condition;
  bool matches;
};

// Reads the record once and parses each condition afresh against it. The context and the source of
// dates matter for lists of mails; for users, boxes and bids the defaults do.
void ExpectCases(DatabaseKind kind, const std::string& record, std::int64_t number,
                 std::initializer_list<Case> cases, const ListContext& context = {},
                 RecordFields::MailDateOf dates = {}) {
  RecordFields fields(kind, context, std::move(dates));
  fields.Read(record, number);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    std::string err;
    const std::optional<Condition> condition = ParseCondition(kind, c.condition, kToday, &err);
    // Matches needs a parsed condition, so a text that is refused ends this call with its error.
    // ASSERT_TRUE returns from this helper only; the test that called it goes on with its next
    // statement.
    ASSERT_TRUE(condition) << err;
    EXPECT_EQ(Matches(*condition, fields), c.matches);
  }
}

// Equality takes the whole text, so DL1AB does not equal DL1ABC, while ~ finds a part anywhere. In
// the order a text comes after its own beginning: DL1ABC > DL holds. An empty value after = or !=
// asks whether the field is empty, whereas "prompt~" looks for an empty text, which even an empty
// field contains.
TEST(RecordCondition, UserTextFieldsIgnoreTheCaseOfAToZ) {
  ExpectCases(DatabaseKind::kUsers, SeenUser(), 2,
              {
                  {"call=dl1abc", true},
                  {"call = DL1ABC", true},
                  {"call=DL1AB", false},
                  {"call!=DL1AB", true},
                  {"call!=dl1abc", false},
                  {"call~1ab", true},
                  {"call~XYZ", false},
                  {"call<DL2", true},
                  {"call<dl1abc", false},
                  {"call<=dl1abc", true},
                  {"call>DL1ABC", false},
                  {"call>=DL1ABC", true},
                  {"call>DL", true},
                  {"home~#bay", true},
                  {"lang=dl", true},
                  // Letters outside a to z compare as they are, as the search does.
                  {"name~m\x81ller", true},
                  {"name~M\x9ALLER", false},
                  {"name=", false},
                  {"name!=", true},
                  {"prompt=", true},
                  {"prompt!=", false},
                  {"prompt~", true},
              });
}

// The time of day is dropped before comparing. The login at 23:59:59 is therefore equal to
// 2024-01-31 and not greater, though it lies almost a day after that date's midnight.
TEST(RecordCondition, UserDatesCompareByTheDayTheDisplayShows) {
  ExpectCases(DatabaseKind::kUsers, SeenUser(), 2,
              {
                  {"lastlogin=2024-01-31", true},
                  {"lastlogin!=2024-01-31", false},
                  {"lastlogin<2024-02-01", true},
                  {"lastlogin<2024-01-31", false},
                  {"lastlogin<=2024-01-31", true},
                  {"lastlogin>2024-01-31", false},
                  {"lastlogin>=2024-01-31", true},
                  {"lastlogin>2024-01-30", true},
                  {"lastcheck=2024-02-01", true},
                  {"lastcheck>2024-01-31", true},
                  {"lastcheck<2024-02-01", false},
                  {"lastlogin!=", true},
                  {"lastlogin=", false},
              });
}

// Zero seconds would be 01.01.1970, but it stands for no time at all, so even "=1970-01-01" fails.
// Note that != with a date fails as well: for an empty time it is not the opposite of =. Only the
// forms without a value tell an empty time from a set one.
TEST(RecordCondition, ATimeOfZeroIsEmptyAndMeetsNoComparison) {
  ExpectCases(DatabaseKind::kUsers, SeenUser(), 2,
              {
                  {"lastquit=", true},
                  {"lastquit!=", false},
                  {"lastquit<2030-01-01", false},
                  {"lastquit>1970-01-01", false},
                  {"lastquit=1970-01-01", false},
                  {"lastquit!=2024-01-01", false},
                  {"lastquit<-1", false},
                  {"hometime=", true},
              });
}

// The number is taken from kToday: 19783 - 30 = 19753 is the day of the login and 19783 - 29 =
// 19754 the day of the check. -0 is today itself, so it must be read as a date and not as a
// missing value.
TEST(RecordCondition, RelativeDatesCountBackFromTodayAtMidnight) {
  // -30 is 31.01.2024 (today 01.03.2024, a leap year), -29 is 01.02.2024.
  ExpectCases(DatabaseKind::kUsers, SeenUser(), 2,
              {
                  {"lastlogin=-30", true},
                  {"lastlogin<-30", false},
                  {"lastlogin<-29", true},
                  {"lastlogin>=-30", true},
                  {"lastcheck>=-29", true},
                  {"lastcheck>-29", false},
                  {"lastcheck<=-29", true},
                  {"lastlogin>-0", false},
                  {"lastlogin<-0", true},
              });
}

// pwlen is worked out from the password field, six for "geheim", so a condition deals with the
// length and not the password. nr is no part of the record: it is the number given to Read.
TEST(RecordCondition, NumbersCompareByValue) {
  ExpectCases(DatabaseKind::kUsers, SeenUser(), 2,
              {
                  {"logins=42", true},
                  {"logins!=42", false},
                  {"logins>41", true},
                  {"logins<42", false},
                  {"logins<=42", true},
                  {"logins>=43", false},
                  {"txmails=7", true},
                  {"rxmails=0", true},
                  {"bytes=123456", true},
                  {"pwlen=6", true},
                  {"ttypwlen=0", true},
                  {"nr=2", true},
                  {"nr>2", false},
              });
}

TEST(RecordCondition, EmptySlotsAreRecordsAsTheEraseLeavesThem) {
  ExpectCases(DatabaseKind::kUsers, SeenUser(), 2, {{"empty=0", true}, {"empty=1", false}});
  ExpectCases(DatabaseKind::kUsers, ErasedUser(), 3,
              {{"empty=1", true},
               {"empty!=0", true},
               {"call=", true},
               {"lastlogin=", true},
               {"call~a", false}});
  // A user without call sign but with any other byte the erase clears is no empty slot.
  std::string noCall(512, '\0');
  // Byte 374 is the last one the erase clears, so this single byte is enough to make the record a
  // user with an empty call sign instead of an empty slot. Together with ErasedUser, whose text
  // starts at 375, it fixes the border from both sides.
  Place(noCall, 374, "x");
  ExpectCases(DatabaseKind::kUsers, noCall, 4, {{"empty=1", false}, {"call=", true}});
}

TEST(RecordCondition, BoxAndBidFields) {
  std::string box(256, '\0');
  Place(box, 0, Padded("DB0ABC.#BAY.DEU.EU", 40));
  Place(box, 105, LittleEndian32(1704024000));  // last update 31.12.2023 12:00
  Place(box, 135, LittleEndian32(17));          // bulletins
  // The day before kToday, as 2024 has a 29 February. "lastlogin=-1" holds for it, and a count
  // that left out the leap day would miss it.
  Place(box, 143, LittleEndian32(1709201700));  // last login 29.02.2024 10:15
  Place(box, 208, Padded("ABC123DB0ABC", 13));
  ExpectCases(DatabaseKind::kBoxes, box, 5,
              {
                  {"address~.#bay.", true},
                  {"address=db0abc.#bay.deu.eu", true},
                  {"lastupdate<2024-01-01", true},
                  {"lastupdate=2023-12-31", true},
                  {"lastlogin=-1", true},
                  {"lastlogin>=-1", true},
                  {"lastlogin>-1", false},
                  {"bulletins>=17", true},
                  {"usermails=0", true},
                  {"bid~123", true},
                  {"board=", true},
                  {"empty=0", true},
              });
  // The two fields fill the record exactly: 13 bytes of BID and 21 of board make 34. With all of
  // them NUL the record is an empty slot.
  std::string bid(34, '\0');
  Place(bid, 0, Padded("ABC123DB0XYZ", 13));
  Place(bid, 13, Padded("TEST", 21));
  ExpectCases(DatabaseKind::kBids, bid, 2,
              {{"bid=abc123db0xyz", true}, {"board=test", true}, {"board~x", false}});
  ExpectCases(DatabaseKind::kBids, std::string(34, '\0'), 3, {{"empty=1", true}, {"bid=", true}});
}

TEST(RecordCondition, MailFieldsAndTheirDateFromTheList) {
  testing::ListLine mail;
  mail.fileName = "4A01230";
  mail.from = "DL1ABC";
  mail.to = "DL2XYZ";
  mail.atBbs = "DB0XYZ";
  mail.bid = "4A0123DB0XY";
  mail.size = testing::SizeChars(3000);
  mail.title = "Treffen am Samstag, 12 Uhr";
  std::string askedFor;
  // A list line holds no date, so the date comes from this function, which is given the mail's
  // file name. The name is kept to check that the right mail was asked for.
  auto dates = [&](std::string_view file) {
    askedFor = std::string(file);
    return std::int64_t{1704096000};  // 01.01.2024 08:00
  };
  // Record 3 of a work list with one entry row: the mail's number is 2.
  const ListContext context{1, false};
  // Record 3 less the one entry row gives nr 2. In "state=>" the comparison is the = and the > is
  // the value, so the two characters must not be read as one operator.
  ExpectCases(DatabaseKind::kUserMail, mail.Bytes(), 3,
              {
                  {"nr=2", true},
                  {"from=dl1abc", true},
                  {"to=DL2XYZ", true},
                  {"at=db0xyz", true},
                  {"title~samstag, 12", true},
                  {"bid=4a0123db0xy", true},
                  {"file=4a01230", true},
                  {"bytes=3000", true},
                  {"bytes>3000", false},
                  {"state=>", true},
                  {"date=2024-01-01", true},
                  {"date<2024-01-01", false},
                  {"empty=0", true},
              },
              context, dates);
  EXPECT_EQ(askedFor, "4A01230");

  // For a mail the state decides whether its slot is empty: the line keeps its name, sender and
  // title, yet 'E' makes "empty=1" hold.
  mail.state = 'E';
  ExpectCases(DatabaseKind::kUserMail, mail.Bytes(), 3, {{"empty=1", true}, {"state=e", true}},
              context, dates);
  // Without a source of dates a mail has none.
  ExpectCases(DatabaseKind::kInfoMail, mail.Bytes(), 3, {{"date=", true}}, context);

  // The list pads its fields with blanks: a field of blanks only is empty.
  mail.state = '>';
  // These fields now hold blanks where the user record held NUL bytes, and both have to count as
  // empty. The sender is left in place to show that "from=" still fails.
  mail.bid = "";
  mail.atBbs = "";
  mail.title = "";
  ExpectCases(DatabaseKind::kUserMail, mail.Bytes(), 3,
              {{"bid=", true}, {"bid!=", false}, {"at=", true}, {"title=", true}, {"from=", false}},
              context, dates);
}

// A row of a trigger file takes its fields from its trigger line; a THEBOX line has no
// board, file or size.
TEST(RecordCondition, TriggerRowsByTheirLine) {
  struct Case {
    std::string line;
    std::string_view board, file;
    std::int64_t size;
  };
  // A size must be a whole number up to the blank or the end of the line. "12x" therefore gives 0,
  // while the board and file before it are still taken.
  const Case cases[] = {
      {"DL1ZZZ/1000001 2000 rest of it", "DL1ZZZ", "1000001", 2000},
      {"TEST/4A01230 12", "TEST", "4A01230", 12},
      {"TEST/4A01230 12x rest", "TEST", "4A01230", 0},
      {"M @ THEBOX < DL1ABC $BID1 word rest", "", "", 0},
      {"", "", "", 0},
  };
  // The row has no usable text of its own, so whatever board, file and size come out must stem
  // from the trigger line.
  const std::string row(128, 'x');
  for (const Case& c : cases) {
    // The function hands out a view into c.line, which lives in the array of cases and so outlasts
    // the fields. It answers for row 4 only, the number given to Read, so a wrong row number would
    // give empty fields and fail the first three cases.
    RecordFields fields(DatabaseKind::kTriggers, ListContext{0, true}, {},
                        TriggerSource{[&](std::int64_t row) -> std::string_view {
                                        return row == 4 ? std::string_view(c.line) : "";
                                      },
                                      "DB0ABC"});
    fields.Read(row, 4);
    EXPECT_EQ(fields.Value(*FieldIndex(DatabaseKind::kTriggers, "board")).text, c.board) << c.line;
    EXPECT_EQ(fields.Value(*FieldIndex(DatabaseKind::kTriggers, "file")).text, c.file) << c.line;
    EXPECT_EQ(fields.Value(*FieldIndex(DatabaseKind::kTriggers, "size")).number, c.size) << c.line;
    // The distributor belongs to the source as a whole, so it is there even for a row with an
    // empty trigger line.
    EXPECT_EQ(fields.Value(*FieldIndex(DatabaseKind::kTriggers, "distributor")).text, "DB0ABC");
    EXPECT_FALSE(fields.IsEmptySlot());
  }
  std::string erased = row;
  // Eight NUL bytes at the start mark an erased trigger row, whatever follows. As many bytes go in
  // as come out, so the row keeps its 128. No trigger line is needed to tell this.
  erased.replace(0, 8, std::string(8, '\0'));
  RecordFields fields(DatabaseKind::kTriggers, ListContext{0, true});
  fields.Read(erased, 1);
  EXPECT_TRUE(fields.IsEmptySlot());
}

TEST(RecordCondition, EntryRowsMeetNoCondition) {
  const std::string entry = testing::EntryRow("SUB", "3", "384", "1000");
  // With two entry rows at the top, record 2 is the last of them and the first mail would be
  // record 3.
  RecordFields fields(DatabaseKind::kUserMail, ListContext{2, false});
  fields.Read(entry, 2);
  EXPECT_TRUE(fields.IsEntryRow());
  // The pairs "file=" and "file!=" as well as "empty=0" and "empty=1" cover both answers, so one
  // of each would hold for a mail. An entry row fails them all, which keeps it out of any
  // selection, even one made with != or for empty slots.
  for (const char* text : {"file=", "file!=", "nr>-100", "empty=0", "empty=1", "date="}) {
    std::string err;
    const std::optional<Condition> condition =
        ParseCondition(DatabaseKind::kUserMail, text, kToday, &err);
    ASSERT_TRUE(condition) << err;
    EXPECT_FALSE(Matches(*condition, fields)) << text;
  }
}

TEST(RecordCondition, AllConditionsApply) {
  RecordFields fields(DatabaseKind::kUsers);
  const std::string user = SeenUser();
  fields.Read(user, 2);
  std::vector<Condition> conditions;
  // No error text is wanted here, so nullptr is passed for it. The result is used unchecked, which
  // is fine for texts that are known to parse.
  for (const char* text : {"call~DL", "lastlogin<2024-02-01", "logins>10"})
    conditions.push_back(*ParseCondition(DatabaseKind::kUsers, text, kToday, nullptr));
  EXPECT_TRUE(MatchesAll(conditions, fields));
  // Tells whether the conditions mention the field empty at all, not whether they ask for empty
  // slots: "empty=0" further down is enough to make it true.
  EXPECT_FALSE(SelectsByEmptySlot(conditions));
  // The user has exactly 42 logins, so this one condition fails while the three before it still
  // hold, and one failure is enough.
  conditions.push_back(*ParseCondition(DatabaseKind::kUsers, "logins<42", kToday, nullptr));
  EXPECT_FALSE(MatchesAll(conditions, fields));
  conditions.push_back(*ParseCondition(DatabaseKind::kUsers, "empty=0", kToday, nullptr));
  EXPECT_TRUE(SelectsByEmptySlot(conditions));
  // Without conditions there is nothing to fail, so a record is matched.
  EXPECT_TRUE(MatchesAll(std::span<const Condition>{}, fields));
}

TEST(ParseCondition, RefusesWhatIsNoCondition) {
  const char* refused[] = {
      "",
      "call",
      "=DL1ABC",
      "nosuchfield=1",
      "call^DL",
      "Call=DL1ABC",  // names are lower case
      "logins~4",     // contains: texts only
      "logins=",      // a number needs its value
      "logins=4x",
      "lastlogin=2024-02-30",  // no such day
      "lastlogin=2023-02-29",
      "lastlogin=2024-13-01",
      "lastlogin=31.01.2024",  // the dialog's style, not the command line's
      "lastlogin=2024-1-31",
      "lastlogin~2024",
      "lastlogin=-",
      "lastlogin=-x",
      "lastlogin<",  // only = and != go without a value
      "empty~1",
  };
  // A refusal must also leave a message, as the caller has nothing else to show. Dates are checked
  // against the calendar and not just for their form: 29 February is refused for 2023 and taken
  // for 2024.
  for (const char* text : refused) {
    std::string err;
    EXPECT_FALSE(ParseCondition(DatabaseKind::kUsers, text, kToday, &err)) << text;
    EXPECT_FALSE(err.empty()) << text;
  }
  // A leap day is a day.
  EXPECT_TRUE(ParseCondition(DatabaseKind::kUsers, "lastlogin=2024-02-29", kToday, nullptr));
}

TEST(MakeCondition, TheDialogsDatesAndComparisons) {
  const std::string user = SeenUser();
  RecordFields fields(DatabaseKind::kUsers);
  fields.Read(user, 2);
  // MakeCondition takes a field by its index in the kind's list of fields, so the same index must
  // not be used with another kind.
  const int lastLogin = *FieldIndex(DatabaseKind::kUsers, "lastlogin");
  const int call = *FieldIndex(DatabaseKind::kUsers, "call");
  struct DialogCase {
    int field;
    Comparison comparison;
    const char* value;
    bool matches;
  };
  // The German style takes day and month without a leading zero, which the command line's style
  // refuses. Relative dates work here too: -31 is day 19752, one before the login. "1ab" is
  // contained in DL1ABC but does not start it, which keeps the two comparisons apart.
  const DialogCase cases[] = {
      {lastLogin, Comparison::kEqual, "31.01.2024", true},
      {lastLogin, Comparison::kLess, "1.2.2024", true},
      {lastLogin, Comparison::kGreater, "-31", true},
      {lastLogin, Comparison::kNotEmpty, "", true},
      {call, Comparison::kStartsWith, "dl1", true},
      {call, Comparison::kStartsWith, "1ab", false},
      {call, Comparison::kContains, "1ab", true},
      {call, Comparison::kEmpty, "", false},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.value);
    std::string err;
    const std::optional<Condition> condition = MakeCondition(
        DatabaseKind::kUsers, c.field, c.comparison, c.value, DateStyle::kGerman, kToday, &err);
    ASSERT_TRUE(condition) << err;
    EXPECT_EQ(Matches(*condition, fields), c.matches);
  }
  // Refused in turn: a text comparison on a date, a date in the command line's style, an emptiness
  // test on a number, since 0 is a value like any other, and a field index beyond the list.
  std::string err;
  EXPECT_FALSE(MakeCondition(DatabaseKind::kUsers, lastLogin, Comparison::kStartsWith, "2024",
                             DateStyle::kGerman, kToday, &err));
  EXPECT_FALSE(MakeCondition(DatabaseKind::kUsers, lastLogin, Comparison::kEqual, "2024-01-31",
                             DateStyle::kGerman, kToday, &err));
  EXPECT_FALSE(MakeCondition(DatabaseKind::kUsers, *FieldIndex(DatabaseKind::kUsers, "logins"),
                             Comparison::kEmpty, "", DateStyle::kGerman, kToday, &err));
  EXPECT_FALSE(MakeCondition(DatabaseKind::kUsers, 99, Comparison::kEqual, "1", DateStyle::kGerman,
                             kToday, &err));
}

TEST(RecordFieldsOf, NamesAndOrderOfEachKind) {
  // A blank follows each name, the last one too, hence the blank at the end of the expected texts.
  auto names = [](DatabaseKind kind) {
    std::string joined;
    for (const RecordField& field : RecordFieldsOf(kind)) joined += std::string(field.name) + " ";
    return joined;
  };
  // A field added, renamed or moved has to be entered here as well. The names are what
  // ParseCondition accepts, and the order is what FieldIndex counts by.
  EXPECT_EQ(names(DatabaseKind::kUsers),
            "nr call name home hometime prompt lang pwlen logincmd ttypwlen link ufwdlink pwdtype "
            "fwdtimeout newcall paclen flags lastlogin lastcheck lastquit logins txmails rxmails "
            "readmails bytes ");
  EXPECT_EQ(names(DatabaseKind::kBoxes),
            "nr address header bid board user lastlogin lastupdate bulletins usermails ");
  EXPECT_EQ(names(DatabaseKind::kBids), "nr bid board ");
  EXPECT_EQ(names(DatabaseKind::kUserMail), "nr from to at title bid file bytes state date ");
  EXPECT_EQ(names(DatabaseKind::kInfoMail), names(DatabaseKind::kUserMail));
  EXPECT_EQ(names(DatabaseKind::kTriggers), "nr board file size distributor ");
  // Every comparison a choice offers has a label.
  for (FieldType type : {FieldType::kText, FieldType::kNumber, FieldType::kDate})
    for (Comparison c : ComparisonsFor(type)) EXPECT_FALSE(ComparisonLabel(c).empty());
  // Numbers have the six comparisons by size. Dates add empty and not empty, which makes 8; texts
  // add contains and starts with, which makes 10.
  EXPECT_EQ(ComparisonsFor(FieldType::kNumber).size(), 6u);
  EXPECT_EQ(ComparisonsFor(FieldType::kDate).size(), 8u);
  EXPECT_EQ(ComparisonsFor(FieldType::kText).size(), 10u);
}

TEST(DayOf, IsTheDayOfTheLocalDate) {
  // One second before midnight is still the same day, so the division rounds down. This also ties
  // the constant kToday to its calendar date, on which the relative cases rest.
  EXPECT_EQ(DayOf(LocalTime{2024, 3, 1, 23, 59, 59}), kToday);
  EXPECT_EQ(DayOf(LocalTime{1970, 1, 1, 0, 0, 0}), 0);
}

}  // namespace
}  // namespace dk
