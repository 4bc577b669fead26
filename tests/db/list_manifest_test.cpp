// The manifest of a board list's save and the plan of taking it back, on lists held as
// strings.
#include "db/list_manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/record_writes.h"
#include "support/list_line.h"

namespace dk {
namespace {

using testing::ListLine;

// The defaults describe an untouched mail, so a test names just what differs: state 'E' for an
// erased line, another title for a changed one.
ListLine Mail(const std::string& name, char state = '>', const std::string& title = "Hallo") {
  ListLine m;
  m.fileName = name;
  m.state = state;
  m.title = title;
  return m;
}

std::string Lines(const std::vector<ListLine>& lines) {
  std::string out;
  for (const ListLine& l : lines) out += l.Bytes();
  return out;
}

std::vector<std::string> OldLinesAt(const std::string& list, const std::vector<std::size_t>& at) {
  std::vector<std::string> lines;
  for (std::size_t i : at) lines.push_back(list.substr(i * 128, 128));
  return lines;
}

// Lines 0 to 3 written: 0 as it was, 1 erased, 2 retitled, 3 a second line of the same
// mail file as line 2, erased.
TEST(ListManifest, CollectsTheLinesThatDifferAndTellsErasedFromChanged) {
  const std::string old = Lines({Mail("A"), Mail("B"), Mail("C"), Mail("C")});
  const std::string written =
      Lines({Mail("A"), Mail("B", 'E'), Mail("C", '>', "Neu"), Mail("C", 'E')});
  const std::vector<std::size_t> at = {0, 1, 2, 3};
  const std::vector<ListLineChange> changes = CollectListChanges(written, at, OldLinesAt(old, at));
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].line, 1u);
  // The key is the name field as it stands in the line, padded with blanks to seven bytes, not the
  // trimmed name.
  EXPECT_EQ(changes[0].key, "B      ");
  EXPECT_TRUE(changes[0].erased);
  EXPECT_EQ(changes[0].writtenHash, HashBytes(written.substr(128, 128)));
  EXPECT_EQ(changes[1].line, 2u);
  EXPECT_FALSE(changes[1].erased);
  EXPECT_EQ(changes[1].occurrence, 0);
  EXPECT_EQ(changes[2].line, 3u);
  EXPECT_EQ(changes[2].occurrence, 1);
  EXPECT_TRUE(changes[2].erased);
}

TEST(ListManifest, FormatsAndParsesAndRefusesOtherTexts) {
  ListManifest m;
  m.operation = ListOperation::kUndo;
  m.when = {2026, 12, 22, 14, 30, 5};
  m.file = "I+TECH+LINUX+LIST.QDV";
  // A damaged name field keeps every byte.
  m.lines = {{3,
              std::string("1\r\n \0\xff"
                          "7",
                          7),
              1, 0xfeedULL, true},
             {9, "1000002", 0, 42, false}};
  m.heads = {{"1000002", 0xabcULL}};
  const std::string text = FormatListManifest(m);
  ListManifest back;
  ASSERT_TRUE(ParseListManifest(text, back)) << text;
  EXPECT_EQ(back.operation, ListOperation::kUndo);
  EXPECT_EQ(back.file, m.file);
  ASSERT_EQ(back.lines.size(), 2u);
  // The first key holds CR, LF, NUL and 0xFF, so the text format has to carry bytes that would
  // otherwise break its lines. Its literal is split before the 7 because \xff7 would be read as
  // one escape, and the length 7 is given because the NUL would end the string early.
  EXPECT_EQ(back.lines[0].key, m.lines[0].key);
  EXPECT_EQ(back.lines[0].occurrence, 1);
  EXPECT_EQ(back.lines[0].writtenHash, 0xfeedULL);
  EXPECT_TRUE(back.lines[0].erased);
  EXPECT_EQ(back.lines[1].line, 9u);
  ASSERT_EQ(back.heads.size(), 1u);
  EXPECT_EQ(back.heads[0].mailFile, "1000002");
  EXPECT_EQ(back.heads[0].writtenHash, 0xabcULL);
  EXPECT_EQ(ListManifestTime(back), "22.12.2026 14:30:05");

  // The first text has another operation and another kind of file. The second is the good text
  // without its last four bytes, which are "end" and the line feed, as a manifest cut off in
  // writing would be.
  const std::string others[] = {
      "operation F10\ntime 2026-12-22 10:00:00\nfile USERS.QDV\nrecord-length 512\nend\n",
      text.substr(0, text.size() - 4),                  // no end
      "operation list-save\nfile U+A+LIST.QDV\nend\n",  // no time
      "operation list-save\ntime 2026-12-22 10:00:00\nfile U+A+LIST.QDV\nline 1 41 0 1 c\nend\n",
  };
  for (const std::string& other : others) {
    ListManifest refused;
    EXPECT_FALSE(ParseListManifest(other, refused)) << other;
  }
}

TEST(ListManifest, SummaryCountsChangedAndErasedMails) {
  ListManifest m;
  // Two lines are erased and one is changed. Taking the last two away leaves the erased A alone,
  // which gives the plural "0 Mails" and, for the undo, the singular "1 Mail".
  m.lines = {{0, "A      ", 0, 1, true}, {1, "B      ", 0, 2, false}, {2, "C      ", 0, 3, true}};
  EXPECT_EQ(ListManifestSummary(m), "F10: 1 Mail ge\x84ndert, 2 gel\x94scht");
  m.lines.pop_back();
  m.lines.pop_back();
  EXPECT_EQ(ListManifestSummary(m), "F10: 0 Mails ge\x84ndert, 1 gel\x94scht");
  m.operation = ListOperation::kUndo;
  // An undo counts its lines together, erased or not. The c is written as \x63 because a plain c
  // after \x81 would be taken as a further hex digit.
  EXPECT_EQ(ListManifestSummary(m), "Zur\x81\x63knahme: 1 Mail zur\x81\x63kgesetzt");
}

// The save erased B, C and D and retitled E. Since then the mailbox has taken D out,
// rewritten C's line, put a new mail F before B and appended G. The undo puts B and E
// back by their names, leaves C (a conflict until decided) and names D.
TEST(ListManifest, PlanPutsBackWhatTheSaveWroteAndLeavesTheMailboxsLines) {
  const std::string version = Lines({Mail("A"), Mail("B"), Mail("C"), Mail("D"), Mail("E")});
  const std::string written =
      Lines({Mail("A"), Mail("B", 'E'), Mail("C", 'E'), Mail("D", 'E'), Mail("E", '>', "Neu")});
  ListManifest m;
  const std::vector<std::size_t> at = {1, 2, 3, 4};
  m.lines = CollectListChanges(written, at, OldLinesAt(version, at));
  const std::string now = Lines({Mail("A"), Mail("F"), Mail("B", 'E'), Mail("C", 'E', "Box"),
                                 Mail("E", '>', "Neu"), Mail("G")}) +
                          "partial";
  struct Case {
    const char* name;
    std::map<std::size_t, ConflictChoice> decided;
    std::string list;
    std::vector<std::string> conflicts;
    // Names the conflicts decided for the mailbox. An undecided one is in conflicts instead,
    // though the resulting list is the same for both.
    std::vector<std::string> mailboxKept;
  };
  const Case cases[] = {
      {"undecided",
       {},
       Lines({Mail("A"), Mail("F"), Mail("B"), Mail("C", 'E', "Box"), Mail("E"), Mail("G")}),
       {"C"},
       {}},
      {"for the mailbox",
       {{1, ConflictChoice::kMailbox}},
       Lines({Mail("A"), Mail("F"), Mail("B"), Mail("C", 'E', "Box"), Mail("E"), Mail("G")}),
       {},
       {"C"}},
      {"for the version",
       {{1, ConflictChoice::kSysop}},
       Lines({Mail("A"), Mail("F"), Mail("B"), Mail("C"), Mail("E"), Mail("G")}),
       {},
       {}},
  };
  // In each case D is reported as removed and not inserted again, and the seven bytes after the
  // last whole line stay at the end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ListUndoPlan plan = PlanListUndo(m, version, now, c.decided);
    EXPECT_FALSE(plan.versionDamaged);
    EXPECT_EQ(plan.list, c.list + "partial");
    EXPECT_EQ(plan.conflictNames, c.conflicts);
    EXPECT_EQ(plan.mailboxKept, c.mailboxKept);
    EXPECT_EQ(plan.removed, std::vector<std::string>{"D"});
  }
  // A version shorter than the lines named is damaged: nothing is planned from it.
  EXPECT_TRUE(PlanListUndo(m, version.substr(0, 3 * 128), now).versionDamaged);
}

TEST(ListManifest, AHeadGoesBackOnlyWhereTheMailStillHoldsTheWrittenOne) {
  // The head is the first four lines with their line ends, and the hash covers just these bytes.
  // "Nachtrag" is in the current mail alone, so its survival shows that the text comes from that
  // mail and only the head from the old one. A mail with fewer than four lines has no head to
  // compare and gives nullopt.
  const std::string old = "alt\r\nZeile 2\r\nZeile 3\r\nTitel\r\nText\r\n";
  const std::string head = "neu\r\nZeile 2\r\nZeile 3\r\nTitel\r\n";
  const std::uint64_t written = HashBytes(head);
  EXPECT_EQ(MailWithOldHead(old, head + "Text\r\nNachtrag\r\n", written),
            "alt\r\nZeile 2\r\nZeile 3\r\nTitel\r\nText\r\nNachtrag\r\n");
  EXPECT_EQ(MailWithOldHead(old, "box\r\nZeile 2\r\nZeile 3\r\nTitel\r\nText\r\n", written),
            std::nullopt);
  EXPECT_EQ(MailWithOldHead(old, "neu\r\nZeile 2\r\n", written), std::nullopt);
}

}  // namespace
}  // namespace dk
