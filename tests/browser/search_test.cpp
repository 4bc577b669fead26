/*
 * Drives the browser's search, marking and go-to-line functions with a scripted console and a
 * working file on disk. The Search fixture writes records, queues the keys, calls RunSearch or
 * GotoLine and then looks at the cursor, the marks, the remembered term and the screen. Keys have
 * to be queued before the call, and cursor, marks and remembered texts carry over from one call to
 * the next within a test. A derived fixture compares the search on random records with a plain
 * rule over decoded values; another checks the progress bar.
 */
#include "browser/search.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "db/record_layout.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "support/board_steps.h"
#include "support/working_file_fixture.h"
#include "text/text_helpers.h"

namespace dk {
namespace {

using testing::ChangeFound;
using testing::MailRowOfSize;
using testing::Padded;
using testing::UserFields;
using testing::UserRecordWith;

// The result is -1 when the term is the whole text, 0 when it is not found, and otherwise its
// place counted from 1. Umlauts are not folded, so ÄB and äB differ. ABABABAC with ababac gives 3,
// a match that overlaps the failed try at place 1. An empty term sits at place 1, but is the whole
// of an empty text.
TEST(FindNoCase, Positions) {
  struct Case {
    std::string_view text, term;
    int result;
  };
  const Case cases[] = {
      {"QA1BCD", "QA1BCD", -1},  {"qa1bcd", "QA1BCD", -1}, {"XQA1", "QA1", 2},
      {"QA1BCD", "QA1", 1},      {"ABAB", "AB", 1},        {"", "A", 0},
      {"AB", "ABC", 0},          {"ÄB"_cp, "äB"_cp, 0},    {"äB"_cp, "äb"_cp, -1},
      {"a-b", "A-B", -1},        {"QA1", "", 1},           {"", "", -1},
      {"ABABABAC", "ababac", 3}, {"XABCABCD", "ABCD", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(FindNoCase(c.text, c.term), c.result) << c.text;
}

// Every text of up to 6 characters from a small alphabet against every term of up to 3,
// compared with the plain definition: the first place, -1 for the whole text.
TEST(FindNoCase, AgreesWithComparingAtEveryPlace) {
  const std::string alphabet = "aAb1";
  // Grows the list while walking it: each text shorter than maxLength appends itself plus each of
  // the four characters. The loop goes by index because push_back may move the storage. A length
  // of 6 gives 1 + 4 + ... + 4096 = 5461 texts.
  auto all = [&](std::size_t maxLength) {
    std::vector<std::string> texts{""};
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (texts[i].size() == maxLength) continue;
      for (char c : alphabet) texts.push_back(texts[i] + c);
    }
    return texts;
  };
  auto upper = [](std::string t) {
    for (char& c : t) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return t;
  };
  const std::vector<std::string> texts = all(6);
  for (const std::string& term : all(3)) {
    if (term.empty()) continue;
    for (const std::string& text : texts) {
      int expected = 0;
      if (upper(text) == upper(term)) {
        expected = -1;
      } else if (std::size_t at = upper(text).find(upper(term)); at != std::string::npos) {
        expected = static_cast<int>(at) + 1;
      }
      ASSERT_EQ(FindNoCase(text, term), expected) << text << " / " << term;
    }
  }
}

class Search : public ::testing::Test, public testing::WorkingFileFixture {
 protected:
  // Record 1 is 512 NUL bytes, so the first user lands in record 2 and n users make n + 1 records.
  void OpenUsers(const std::vector<UserFields>& users) {
    std::vector<std::string> records{std::string(512, '\0')};
    for (const UserFields& u : users) records.push_back(UserRecordWith(u));
    Open(DatabaseKind::kUsers, records);
  }
  // Takes menu items 1 to 6, unchecked. Items 1 to 3 prompt for a term, so Deletes first empty the
  // field of the term offered from the last search. Items 4 to 6 ask nothing; keys queued for them
  // would be left for the next prompt.
  void Run(int function, std::string_view term = {}) {
    if (function <= 3) {
      for (int i = 0; i < 50; ++i) t.console.PressScan(kScanDelete);
      t.console.Type(term);
      t.console.Press(kEnter);
    }
    // The first six items of every function menu.
    constexpr BrowserFunction kItems[] = {
        BrowserFunction::kFindNext, BrowserFunction::kMarkMatches, BrowserFunction::kUnmarkMatches,
        BrowserFunction::kMarkAll,  BrowserFunction::kClearMarks,  BrowserFunction::kInvertMarks};
    RunSearch(state, kItems[function - 1]);
  }
  // Looks one record beyond each end of the file, so that a mark set out of range shows up too.
  std::vector<std::int64_t> Marked() const {
    std::vector<std::int64_t> marked;
    for (std::int64_t n = 0; n <= state.db.recordCount + 1; ++n) {
      if (state.IsMarked(n)) marked.push_back(n);
    }
    return marked;
  }
};

TEST_F(Search, TermWithoutStarFindsTheWholeValue) {
  OpenUsers({{.call = "QAB1"}, {.call = "QABX"}, {.call = "QAB"}, {.call = "QAB"}});
  t.app.browser.currentRecord = 2;
  // QABX in record 3 only begins with QAB; without a star the value has to equal the term, so
  // record 4 is the first match.
  Run(1, "qab");
  EXPECT_EQ(t.app.browser.currentRecord, 4);
  EXPECT_EQ(t.app.remembered.searchTerm, "QAB");
  EXPECT_EQ(t.app.remembered.searchMode, 0);
  EXPECT_EQ(t.Row(2).substr(0, 9), "Suchmodus");
  EXPECT_EQ(t.At(2, 1).fg, kLightGreen);
  EXPECT_EQ(t.Row(3), std::string(80, ' '));  // cleared after the find
  EXPECT_EQ(t.Row(21).substr(0, 9), "Begriff: ");

  // The term is offered again; Enter on it finds the next one.
  t.console.Press(kEnter);
  RunSearch(state, BrowserFunction::kFindNext);
  EXPECT_EQ(t.app.browser.currentRecord, 5);
}

TEST_F(Search, StarAtTheEndAndTheFirstValueDecides) {
  OpenUsers({{.call = "ABC1", .name = "x"},
             {.call = "QB9", .name = "Abel"},
             {.call = "XAB", .name = "Abraham"},
             {.call = "AB", .name = "y"}});
  // The first field that holds the term anywhere settles the record. In record 3 the call QB9
  // lacks AB, so the name Abel decides and matches. In record 4 the call XAB holds it at place 2,
  // not at the beginning, and Abraham no longer counts. A user counts 256 bytes, so three marks
  // make 768.
  Run(2, "ab*");
  EXPECT_EQ(Marked(), (std::vector<std::int64_t>{2, 3, 5}));
  EXPECT_EQ(state.markedCount(), 3);
  EXPECT_EQ(state.markedBytes(), 768);
  EXPECT_EQ(t.app.remembered.searchTerm, "AB");
  EXPECT_EQ(t.app.remembered.searchMode, 1);

  Run(3, "ab");  // unmarks the one that equals AB
  EXPECT_EQ(Marked(), (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(state.markedBytes(), 512);

  Run(2, "*");  // a star alone: every value begins with the empty term
  EXPECT_EQ(Marked(), (std::vector<std::int64_t>{2, 3, 4, 5}));
  EXPECT_EQ(t.app.remembered.searchTerm, "");
}

TEST_F(Search, StarInFrontInAMailList) {
  Open(DatabaseKind::kUserMail,
       {MailRowOfSize("0000001", "QA1A", "X23", 100), MailRowOfSize("0000002", "QA1A", "23X", 100),
        MailRowOfSize("0000003", "QA1A", "23", 100),
        MailRowOfSize("0000004", "QA1A", "123 and 23", 100)});
  // With a star in front, the term has to be the whole value or be found behind its first
  // character. X23 has it at place 2 and matches, 23X at place 1 and does not. "123 and 23"
  // matches through its first occurrence, at place 2, not through its end.
  Run(2, "*23");
  EXPECT_EQ(Marked(), (std::vector<std::int64_t>{1, 3, 4}));
  EXPECT_EQ(t.app.remembered.searchMode, 2);
  EXPECT_EQ(state.markedBytes(), 300);

  // Marking adds to the marks already set; dropping them shows what this search finds by itself.
  state.DropMarks();
  Run(2, "*23*");
  EXPECT_EQ(Marked(), (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(t.app.remembered.searchMode, 3);
  EXPECT_EQ(t.app.remembered.searchTerm, "23");
}

TEST_F(Search, TermAcrossTwoFieldsMatchesNothing) {
  // The call fills its 7 bytes, so the record's bytes read QA1BCDEHans: the term EHAN is in
  // the bytes, but in no value.
  OpenUsers({{.call = "QA1BCDE", .name = "Hans"}, {.call = "EHAN"}});
  Run(2, "*ehan*");
  EXPECT_EQ(Marked(), (std::vector<std::int64_t>{3}));
}

TEST_F(Search, InsideATriggerFileWithItsLinkList) {
  Open(DatabaseKind::kTriggers, {MailRowOfSize("0000001", "QA1A", "Treffer", 100),
                                 MailRowOfSize("0000002", "QA1A", "anderes", 200),
                                 MailRowOfSize("0000003", "QA1A", "Treffer", 300)});
  std::string links;
  // One line of 32 bytes for each row: 10 + 20 + CR LF. The length given to links.Open has to
  // agree.
  for (const char* number : {"7", "8", "9"}) links += Padded(number, 10) + Padded("", 20) + "\r\n";
  dir.Write("dpkr4.tmp", links);
  ASSERT_TRUE(state.db.links.Open("dpkr4.tmp", 32));
  Run(2, "treffer");
  EXPECT_EQ(Marked(), (std::vector<std::int64_t>{1, 3}));
  EXPECT_EQ(state.markedBytes(), 400);
}

TEST_F(Search, FindOnTheLastRecordLeavesTheCursor) {
  OpenUsers({{.call = "QAB"}, {.call = "QAB"}});
  t.app.browser.currentRecord = 3;
  // The find starts behind the cursor and does not go round to record 2, which would match.
  Run(1, "QAB");
  EXPECT_EQ(t.app.browser.currentRecord, 3);
}

TEST_F(Search, EmptyTermSearchesNothingAndEscTakesThePreviousTerm) {
  OpenUsers({{.call = "QAB"}, {.call = "QCD"}});
  t.app.remembered.searchTerm = "QCD";
  t.console.Type("zz");
  t.console.Press(kEsc);
  RunSearch(state, BrowserFunction::kMarkMatches);
  EXPECT_EQ(Marked(), (std::vector<std::int64_t>{3}));

  // Blanks the row where a search writes its waiting text, so that any search started by the empty
  // term would show. A star alone is different: it matches.
  t.console.WriteAt(3, 1, kGrey, kBlue, std::string(80, ' '));
  Run(2, "");
  EXPECT_EQ(t.Row(3), std::string(80, ' '));
  EXPECT_EQ(state.markedCount(), 1);
}

TEST_F(Search, MarkAllAndInvertUseEachMailsSize) {
  Open(DatabaseKind::kUserMail,
       {MailRowOfSize("0000001", "QA1A", "one", 100), MailRowOfSize("0000002", "QA1A", "two", 200),
        MailRowOfSize("0000003", "QA1A", "three", 300)});
  Run(4);
  EXPECT_EQ(state.markedCount(), 3);
  EXPECT_EQ(state.markedBytes(), 600);
  // All three are marked, so inverting leaves none. With mail 2 alone marked, the next invert
  // gives 1 and 3, 100 + 300 bytes.
  Run(6);
  EXPECT_EQ(state.markedCount(), 0);
  EXPECT_EQ(state.markedBytes(), 0);
  state.Mark(2, 200);
  Run(6);
  EXPECT_EQ(Marked(), (std::vector<std::int64_t>{1, 3}));
  EXPECT_EQ(state.markedBytes(), 400);
  Run(5);
  EXPECT_EQ(state.markedCount(), 0);
  EXPECT_EQ(state.markedBytes(), 0);
  EXPECT_EQ(t.console.polls(), 0);  // no key is looked at
}

TEST_F(Search, MarkAllInTheUserDatabaseLeavesRecordOneAlone) {
  OpenUsers({{.call = "QAB"}, {.call = "QCD"}});
  Run(4);
  EXPECT_EQ(Marked(), (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(state.markedBytes(), 512);
}

TEST_F(Search, LargeFileReadInRunsOfRecords) {
  // Far more BID records than one read takes in (34 bytes each, some 7,700 to a run).
  std::vector<std::string> records;
  // The neighbours 7710 and 7711 lie near the end of a first run and 19999 near the end of the
  // file. A wrong offset between runs could lose a target or report a wrong record number.
  for (int n = 1; n <= 20000; ++n) {
    const std::string bid =
        n == 7710 || n == 7711 || n == 19999 ? "TARGET" : "B" + std::to_string(n);
    records.push_back(Padded(bid, 13) + Padded("ALLE", 21));
  }
  Open(DatabaseKind::kBids, records);
  t.app.browser.currentRecord = 2;
  Run(1, "target");
  EXPECT_EQ(t.app.browser.currentRecord, 7710);
  t.console.Press(kEnter);
  RunSearch(state, BrowserFunction::kFindNext);
  EXPECT_EQ(t.app.browser.currentRecord, 7711);
  t.console.Press(kEnter);
  RunSearch(state, BrowserFunction::kFindNext);
  EXPECT_EQ(t.app.browser.currentRecord, 19999);

  Run(2, "TARGET");
  EXPECT_EQ(Marked(), (std::vector<std::int64_t>{7710, 7711, 19999}));
  Run(6);
  // Records 2 to 20000 are 19999 shown records, less the three that were marked. A BID record
  // counts 128 bytes.
  EXPECT_EQ(state.markedCount(), 19999 - 3);
  EXPECT_EQ(state.markedBytes(), (19999 - 3) * 128);
  EXPECT_FALSE(state.IsMarked(7711));
  EXPECT_TRUE(state.IsMarked(20000));
}

// The search passes over records whose searched bytes lack the term without decoding
// them. Random records of every kind, dense in the few characters the random terms are
// made of (NULs and blanks among them, so values are cut and trimmed in every way), must
// match exactly where the plain rule on the full decode says they do.
class SearchEquivalence : public Search {
 protected:
  // The last two are ä and Ä in code page 437, which must not match each other, while a and A
  // must.
  static constexpr std::string_view kAlphabet = "aAbB1 .0\x84\x8E";

  // Bytes start as NUL and stay so when the draw falls below nulPercent. At 0 the fields are
  // filled to their last byte.
  std::string RandomBytes(std::size_t length) {
    const std::size_t nulPercent = std::array<std::size_t, 3>{0, 3, 30}[Pick(3)];
    std::string bytes(length, '\0');
    for (char& c : bytes) {
      if (Pick(100) >= nulPercent) c = kAlphabet[Pick(kAlphabet.size())];
    }
    return bytes;
  }
  // A star is drawn for each side, so all four modes occur. kAlphabet has no star, so the term
  // proper is never empty.
  std::string RandomTerm() {
    std::string term;
    const std::size_t length = 1 + Pick(3);
    while (term.size() < length) term += kAlphabet[Pick(kAlphabet.size())];
    // The editor takes blanks off the ends; inside the term they stay.
    if (term.front() == ' ') term.front() = '.';
    if (term.back() == ' ') term.back() = '.';
    return std::string(Pick(2) ? "*" : "") + term + (Pick(2) ? "*" : "");
  }
  std::size_t Pick(std::size_t below) { return random_() % below; }
  std::mt19937 random_{4711};

  // The rule as written: a to z without regard to case, -1 for the whole text.
  static int PlainFind(const std::string& text, const std::string& term) {
    const std::string a = UpperAscii(text), b = UpperAscii(term);
    if (text.empty()) return 0;
    if (a == b) return -1;
    const std::size_t at = a.find(b);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }
  // Uses the term and mode the last Run left behind, so it has to be called after it. The loop
  // stops at the first value holding the term: for AB* and a call of XAB, found is 2 and the
  // record fails, whatever its name is.
  bool PlainMatch(const RecordView& v) const {
    const std::string& term = t.app.remembered.searchTerm;
    const int mode = t.app.remembered.searchMode;
    int found = 0;
    for (const std::string* value :
         {&v.callText, &v.nameText, &v.homeText, &v.promptText, &v.languageText, &v.titleText,
          &v.fileNameText, &v.bidText, &v.boardText}) {
      found = PlainFind(*value, term);
      if (found != 0) break;
    }
    return found == -1 || (mode == 1 && found == 1) || (mode == 2 && found > 1) ||
           (mode == 3 && found > 0);
  }
  std::vector<std::int64_t> PlainMatches() {
    std::vector<std::int64_t> matches;
    for (std::int64_t n = state.db.firstShownRecord; n <= state.db.recordCount; ++n) {
      RecordView v;
      state.ReadAndDecode(n, v);
      if (PlainMatch(v)) matches.push_back(n);
    }
    return matches;
  }

  // Puts 60 random terms to one random file, each as mark and as find. A failed assertion leaves
  // only this function; the calling test goes on with its next kind.
  void CheckTerms(DatabaseKind kind, int records) {
    std::vector<std::string> file;
    std::string links;
    for (int n = 0; n < records; ++n) {
      file.push_back(RandomBytes(static_cast<std::size_t>(RecordLength(kind))));
      // kAlphabet has no X, so random bytes would not give 1X at all, and 00 only seldom.
      if (IsBoardTree(kind) && Pick(2)) file.back().replace(0, 2, Pick(2) ? "00" : "1X");
      links += RandomBytes(32);
    }
    Open(kind, file);
    if (kind == DatabaseKind::kTriggers) {
      dir.Write("dpkr4.tmp", links);
      ASSERT_TRUE(state.db.links.Open("dpkr4.tmp", 32));
    }
    for (int round = 0; round < 60; ++round) {
      const std::string term = RandomTerm();
      state.DropMarks();
      Run(2, term);
      const std::vector<std::int64_t> expected = PlainMatches();
      ASSERT_EQ(Marked(), expected) << "kind " << static_cast<int>(kind) << " term " << term;

      // The find starts behind the cursor, so a match on the first shown record does not count.
      // With matches 2, 5 and 9 and a first shown record of 2, the cursor goes to 5; with 2 alone
      // it stays.
      t.app.browser.currentRecord = state.db.firstShownRecord;
      Run(1, term);
      std::int64_t want = state.db.firstShownRecord;
      for (std::int64_t n : expected) {
        if (n > state.db.firstShownRecord) {
          want = n;
          break;
        }
      }
      ASSERT_EQ(t.app.browser.currentRecord, want)
          << "kind " << static_cast<int>(kind) << " term " << term;
    }
  }
};

TEST_F(SearchEquivalence, PassingOverRecordsNeverLosesAMatch) {
  for (DatabaseKind kind : {DatabaseKind::kUsers, DatabaseKind::kBoxes, DatabaseKind::kBids})
    CheckTerms(kind, 80);
  // Entry rows, then mail rows and rows of neither kind.
  ChangeFound(t.app.board, [](LevelFound& found) { found.lineCount = 3; });
  CheckTerms(DatabaseKind::kUserMail, 80);
  CheckTerms(DatabaseKind::kInfoMail, 80);
  ChangeFound(t.app.board, [](LevelFound& found) { found.lineCount = 0; });
  CheckTerms(DatabaseKind::kTriggers, 80);
}

class SearchProgress : public Search {
 protected:
  // count includes the NUL record 1, so there is one user fewer.
  void OpenMany(int count) {
    std::vector<UserFields> users(static_cast<std::size_t>(count - 1), UserFields{.call = "QAA"});
    OpenUsers(users);
  }
  std::string Bar() const { return t.console.screen().Text(3, 50, 20); }
  std::string Percent() const { return Trimmed(t.console.screen().Text(3, 70, 11)); }
};

TEST_F(SearchProgress, NoneUnderAHundredRecords) {
  OpenMany(99);
  Run(2, "QZZ");
  EXPECT_EQ(Bar(), std::string(20, ' '));
  EXPECT_EQ(t.At(3, 50), (Cell{' ', kBlue, kBlack}));
  EXPECT_EQ(t.console.screen().Text(3, 70, 11), std::string(11, ' '));
  EXPECT_EQ(t.Row(3).substr(0, 15), "bitte warten...");
  EXPECT_EQ(t.At(3, 1).fg, kLightCyan);
}

TEST_F(SearchProgress, AtHundredAndTwoHundredOf250) {
  OpenMany(250);
  // The bar is drawn at records 100 and 200, and the last drawing stays: 200 of 250 is 80 %, or 16
  // of 20 cells.
  Run(2, "QZZ");
  EXPECT_EQ(Bar(), std::string(16, '\xB2') + "    ");
  EXPECT_EQ(t.At(3, 50).fg, kLightRed);
  EXPECT_EQ(Percent(), "80 %");
  EXPECT_EQ(t.At(3, 70), (Cell{' ', kLightCyan, kBlue}));
  EXPECT_EQ(t.Row(21), std::string(80, ' '));

  // Esc at record 150: the bar stands where record 100 left it, and the search ends there.
  state.Mark(2, 256);
  // Run cannot be used here: the Esc has to be queued after Enter but before the search starts.
  for (int i = 0; i < 50; ++i) t.console.PressScan(kScanDelete);
  t.console.Type("QAA");
  t.console.Press(kEnter);
  t.console.PressAfterPolls(Key::Char(kEsc), 148);  // records 2 to 149 find no key
  RunSearch(state, BrowserFunction::kMarkMatches);
  // The key is looked at after the record is marked, so 150 is included. Records 2 to 150 make
  // 149; record 2, marked beforehand, is not counted twice.
  EXPECT_EQ(Marked().back(), 150);
  EXPECT_EQ(state.markedCount(), 149);
  // 100 of 250 is 40 %, or 8 cells. The marked line was drawn before record 100 itself was marked:
  // records 2 to 99 are 98, at 256 bytes 25088.
  EXPECT_EQ(Bar(), std::string(8, '\xB2') + std::string(12, ' '));
  EXPECT_EQ(Percent(), "40 %");
  // The marked line as it stood at record 100.
  EXPECT_EQ(t.Row(21), Padded("Markiert: 98 ( 25088 Bytes)", 80, ' '));
}

TEST_F(SearchProgress, PercentWithADecimal) {
  OpenMany(300);
  Run(1, "QZZ");
  EXPECT_EQ(Percent(), "100 %");
  EXPECT_EQ(Bar(), std::string(20, '\xB2'));
  t.app.browser.currentRecord = 2;
  OpenMany(301);
  Run(1, "QZZ");
  // 300 of 301 is 99.667 %, cut to 99.6 and not rounded; likewise 19.93 cells give 19.
  EXPECT_EQ(Percent(), "99.6 %");
  EXPECT_EQ(Bar(), std::string(19, '\xB2') + " ");
}

class GotoLineTest : public Search {};

TEST_F(GotoLineTest, RecordNumberRule) {
  OpenUsers(std::vector<UserFields>(99));
  t.app.browser.currentRecord = 7;
  t.console.Type("5");
  t.console.Press(kEnter);
  GotoLine(state);
  EXPECT_EQ(t.app.browser.currentRecord, 5);
  EXPECT_EQ(t.Row(2).substr(0, 13), "Gehe zu Zeile");
  EXPECT_EQ(t.Row(21).substr(0, 7), "Zeile: ");
  EXPECT_EQ(t.console.screen().Text(21, 10, 2), "5 ");

  // One Delete removes the 5 offered again. Neither 0 nor abc names a record, so the cursor stays,
  // yet the 0 is remembered.
  t.console.PressScan(kScanDelete);
  t.console.Type("0");
  t.console.Press(kEnter);
  GotoLine(state);
  EXPECT_EQ(t.app.browser.currentRecord, 5);
  EXPECT_EQ(t.app.remembered.gotoText, "0");

  t.console.PressScan(kScanDelete);
  t.console.Type("abc");
  t.console.Press(kEnter);
  GotoLine(state);
  EXPECT_EQ(t.app.browser.currentRecord, 5);
}

TEST_F(GotoLineTest, OutOfRangeAsksAgain) {
  OpenUsers(std::vector<UserFields>(99));  // 100 records
  t.console.Type("101");
  t.console.Press(kEnter);
  // The refused number brings the prompt back, and with no keys left the scripted console throws,
  // which ends the call.
  EXPECT_THROW(GotoLine(state), ScriptUsedUp);  // waiting at the prompt again
  EXPECT_EQ(t.console.screen().Text(21, 10, 4), "101 ");
  EXPECT_EQ(t.At(21, 11).bg, kRed);  // the field is open again

  // One Delete for each character of the 101 offered again. 100 is the last record and still
  // allowed.
  for (int i = 0; i < 3; ++i) t.console.PressScan(kScanDelete);
  t.console.Type("100");
  t.console.Press(kEnter);
  GotoLine(state);
  EXPECT_EQ(t.app.browser.currentRecord, 100);
  EXPECT_EQ(t.app.remembered.gotoText, "100");

  t.console.Press(kEsc);  // the text offered again
  t.app.browser.currentRecord = 3;
  GotoLine(state);
  EXPECT_EQ(t.app.browser.currentRecord, 100);
}

}  // namespace
}  // namespace dk
