/*
 * Checks the way from a purge to its undo, on strings alone. PurgedLinesOf records the lines taken
 * out of a list and the survivors they stood between, the manifest carries such records as text,
 * and PutLinesBack uses them to rebuild a list that may have changed since. A line is named by its
 * mail's name and its occurrence, counted from 0 among the lines of that name. Neighbours are
 * numbered as in the list after the purge, because that is the list an undo starts from.
 */
#include "mailops/purge_undo.h"

#include <gtest/gtest.h>

#include "mailops/purge_manifest.h"
#include "support/list_line.h"

namespace dk {
namespace {

using testing::ListLine;

// Line of mail `name` (7 characters), 128 bytes.
std::string L(const std::string& name, char state = '>') {
  return ListLine{.fileName = name, .state = state}.Bytes();
}

MailLineRef Ref(const std::string& name, int occurrence = 0) {
  return {name, occurrence};
}

// A list of 1000001 to 1000005; 2, 4 and 5 taken out: the neighbours each taken line had
// among the survivors, named as the list without them names them; the file of a line whose
// name is no plain name is none.
TEST(PurgedLinesOf, NamesTheSurvivingNeighboursOfEachLineTakenOut) {
  const std::string list = L("1000001") + L("1000002") + L("1000003") + L("1000004") + L("1000005");
  const std::vector<PurgedLine> taken =
      PurgedLinesOf(list, {Ref("1000002"), Ref("1000004"), Ref("1000005")});
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0].line, L("1000002"));
  EXPECT_EQ(taken[0].mailFile, "1000002");
  // The neighbours are survivors, not simply the adjacent lines: 1000004 stood before 1000005, but
  // that one goes too, so it has no next, and 1000005 gets 1000003 as its previous.
  EXPECT_EQ(taken[0].previous->name, "1000001");
  EXPECT_EQ(taken[0].next->name, "1000003");
  EXPECT_EQ(taken[1].previous->name, "1000003");
  EXPECT_FALSE(taken[1].next);
  EXPECT_FALSE(taken[2].next);
  EXPECT_EQ(taken[2].previous->name, "1000003");

  // Two lines of one name: the second survives, and the list after the purge calls it the
  // first of its name.
  const std::vector<PurgedLine> twice =
      PurgedLinesOf(L("1000007") + L("1000007") + L("../xyz"), {Ref("1000007"), Ref("../xyz ")});
  // The second reference ends in a blank because a name fills seven characters in the line, and
  // "../xyz" has six.
  ASSERT_EQ(twice.size(), 2u);
  EXPECT_FALSE(twice[0].previous);
  EXPECT_EQ(twice[0].next->name, "1000007");
  // In the old list this line had occurrence 1; with the first 1000007 gone it is 0.
  EXPECT_EQ(twice[0].next->occurrence, 0);
  EXPECT_EQ(twice[1].mailFile, "");
}

// A purged line as PurgedLinesOf would record it, with neighbours chosen by the test. Its state is
// E, so that the expected lists tell a line put back from one that was there all along.
PurgedLine Taken(const std::string& name, std::optional<MailLineRef> previous,
                 std::optional<MailLineRef> next) {
  PurgedLine line;
  line.line = L(name, 'E');
  line.mailFile = name;
  line.previous = std::move(previous);
  line.next = std::move(next);
  return line;
}

struct PutBackCase {
  const char* what;
  std::string current;
  std::vector<PurgedLine> lines;
  std::string expected;
};

// The order of choice for a place: before the next line if it is still there, else after the
// previous one. A line recorded without neighbours goes to the start, one whose neighbours have
// both vanished to the end. Lines that share a place keep their order, as 1000004 and 1000005 do
// after 1000003.
TEST(PutLinesBack, EachLineGoesBeforeTheLineThatFollowedIt) {
  const std::string tail = "xyz";
  const std::vector<PutBackCase> cases = {
      {"in the middle and at the end, a line appended since stays last",
       L("1000001") + L("1000003") + L("1000006"),
       {Taken("1000002", Ref("1000001"), Ref("1000003")), Taken("1000004", Ref("1000003"), {}),
        Taken("1000005", Ref("1000003"), {})},
       L("1000001") + L("1000002", 'E') + L("1000003") + L("1000004", 'E') + L("1000005", 'E') +
           L("1000006")},
      {"the line that followed is gone: after the one before it",
       L("1000001") + L("1000006"),
       {Taken("1000002", Ref("1000001"), Ref("1000003"))},
       L("1000001") + L("1000002", 'E') + L("1000006")},
      {"the list was emptied: at the start, before what the mailbox wrote since",
       L("1000006"),
       {Taken("1000001", {}, {}), Taken("1000002", {}, {})},
       L("1000001", 'E') + L("1000002", 'E') + L("1000006")},
      {"both neighbours gone: at the end",
       L("1000006"),
       {Taken("1000002", Ref("1000001"), Ref("1000003"))},
       L("1000006") + L("1000002", 'E')},
      {"no list at all", "", {Taken("1000001", {}, {})}, L("1000001", 'E')},
      {"the bytes after the last whole line stay after it",
       L("1000003") + tail,
       {Taken("1000002", {}, Ref("1000003"))},
       L("1000002", 'E') + L("1000003") + tail},
  };
  for (const PutBackCase& c : cases) {
    std::vector<MailLineRef> selves;
    EXPECT_EQ(PutLinesBack(c.current, c.lines, selves), c.expected) << c.what;
    ASSERT_EQ(selves.size(), c.lines.size()) << c.what;
    // The references come back in the order of the lines handed in, whatever place each line got.
    for (std::size_t i = 0; i < selves.size(); ++i)
      EXPECT_EQ(selves[i].name, c.lines[i].mailFile) << c.what;
  }
}

// Two lines of one name put back: each is named by which of that name's lines it is now.
TEST(PutLinesBack, NamesEachLinePutBackAsTheNewListDoes) {
  std::vector<MailLineRef> selves;
  const std::string list = PutLinesBack(
      L("1000007"), {Taken("1000007", {}, Ref("1000007")), Taken("1000008", Ref("1000007"), {})},
      selves);
  // The neighbour 1000007 of occurrence 0 means the line in the list handed in. Looked up in the
  // growing list it would be the line just put back, and 1000008 would land between the two.
  EXPECT_EQ(list, L("1000007", 'E') + L("1000007") + L("1000008", 'E'));
  EXPECT_EQ(selves[0].occurrence, 0);
  EXPECT_EQ(selves[1].name, "1000008");
}

// The manifest keeps every byte of the lines and names, and tells a damaged text.
TEST(PurgeManifest, RoundTripsAndRefusesDamage) {
  PurgeManifest m;
  m.operation = PurgeOperation::kPurge;
  m.when = {2026, 12, 22, 14, 30, 5};
  m.file = "U+TEST+LIST.QDV";
  m.bytes = 15691;
  std::string odd = L("1000002");
  // A zero byte and one above 0x7F inside the line must survive the text form, and so must the
  // blanks in the neighbour's name below.
  odd[40] = '\0';
  odd[41] = '\x84';
  PurgedLine line = Taken("1000002", Ref("100 0 1"), std::nullopt);
  line.line = odd;
  m.lines = {line, Taken("1000004", std::nullopt, Ref("1000005", 2))};
  const std::string text = FormatPurgeManifest(m);
  PurgeManifest back;
  ASSERT_TRUE(ParsePurgeManifest(text, back)) << text;
  // Formatting the parsed manifest again compares everything the text holds, not just the fields
  // picked out below.
  EXPECT_EQ(FormatPurgeManifest(back), text);
  EXPECT_EQ(back.lines[0].line, odd);
  EXPECT_EQ(back.lines[0].previous->name, "100 0 1");
  EXPECT_EQ(back.lines[1].next->occurrence, 2);
  EXPECT_EQ(PurgeSummary(back), "purge: 2 Mails entfernt, 15691 Bytes");
  EXPECT_EQ(PurgeTime(back), "22.12.2026 14:30:05");

  // Three kinds of damage: the last four characters cut off, an operation word that is not known,
  // and a line record whose contents cannot be read.
  for (const std::string& damaged :
       {text.substr(0, text.size() - 4), "operation F10\n" + text.substr(text.find('\n') + 1),
        text.substr(0, text.find("line ")) + "line zz\nend\n"}) {
    EXPECT_FALSE(ParsePurgeManifest(damaged, back)) << damaged;
  }
  m.operation = PurgeOperation::kUndo;
  ASSERT_TRUE(ParsePurgeManifest(FormatPurgeManifest(m), back));
  // The literals are split after \x81 because the c that follows is a hex digit and would be read
  // as part of the escape.
  EXPECT_EQ(PurgeSummary(back),
            "Zur\x81"
            "cknahme purge: 2 Mails zur\x81"
            "ckgelegt");
}

}  // namespace
}  // namespace dk
