/*
 * Runs the mailbox check over a sound mailbox on disk, then over one damaged in a single way for
 * each case, and compares the findings word for word. Each entry of FaultCases pairs a function
 * that does the damage with the findings expected, and one parameterised test runs them. CheckHere
 * is given no path, so the mailbox has to be built and damaged before it is called. The whole list
 * of findings is compared, so damage that sets off a further finding fails the test as well.
 */
#include "check/mailbox_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "app/mailbox_init.h"
#include "app/tool_config.h"
#include "platform/cp437.h"
#include "support/sound_mailbox.h"

namespace dk {

// googletest looks PrintTo up through the namespace of Finding, so it has to stay outside the
// unnamed namespace. Without the conversion from code page 437, umlauts would be unreadable in
// failure messages.
void PrintTo(const Finding& f, std::ostream* os) {
  *os << Cp437ToUtf8(f.file) << ": " << Cp437ToUtf8(f.problem);
}

namespace {

using testing::SoundMailbox;

// The order matters: the configuration is needed to read the init file, and the check needs both.
// Everything is read anew on each call, so damage to init.qdv is seen.
CheckReport CheckHere() {
  ToolConfig config;
  ReadToolConfig(config);
  MailboxInit init;
  ReadMailboxInit(config, init);
  CheckReport report;
  CheckMailbox(config, init, report);
  return report;
}

TEST(MailboxCheck, SoundMailboxHasNoFinding) {
  SoundMailbox box;
  // No findings would also come from a check that read nothing, hence the counts of files and
  // boards below.
  const CheckReport report = CheckHere();
  EXPECT_TRUE(report.findings().empty());
  // init.qdv, the three record files, two lists, three mail files, two trigger files and
  // the two lists their lines name, read again for them.
  EXPECT_EQ(report.filesRead(), 13u);
  EXPECT_EQ(report.boardsChecked(), 3u);  // QA1ABC, the group TECH and its board LINUX
}

// One fault made in the sound mailbox, and the one finding it gives.
struct FaultCase {
  // Becomes part of the test's name, so it has to be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::function<void(SoundMailbox&)> damage;
  // In the order the check reports them; InfoPathMissing expects two.
  std::vector<Finding> expected;
};

// A string_view does not turn into a std::string by itself, so the texts with umlauts pass through
// here.
std::string Cp(std::string_view cp437) {
  return std::string(cp437);
}

const std::string kUserList = "BOX\\USER\\QA1ABC\\LIST.QDV";

// A new case should damage one thing and keep header, list row and trigger line in agreement, or
// further findings appear. The broken lengths lie just off a whole number of records: 1030 is 2 *
// 512 + 6, 35 is 34 + 1, 261 is 2 * 128 + 5.
std::vector<FaultCase> FaultCases() {
  return {
      {"RecordFileOfBrokenLength",
       [](SoundMailbox& b) { b.dir.Write("BOX/users.qdv", std::string(1030, '\0')); },
       {{"BOX\\users.qdv",
         Cp("Länge 1030 Bytes ist keine ganze Zahl von Sätzen zu 512 Bytes"_cp)}}},
      {"BidFileOfBrokenLength",
       [](SoundMailbox& b) { b.dir.Write("BOX/bids2.qdv", std::string(35, '\0')); },
       {{"BOX\\bids2.qdv", Cp("Länge 35 Bytes ist keine ganze Zahl von Sätzen zu 34 Bytes"_cp)}}},
      {"RecordFileMissing",
       [](SoundMailbox& b) { std::filesystem::remove(b.dir.Host("BOX/hadr2.qdv")); },
       {{"BOX\\hadr2.qdv", "Datei fehlt"}}},
      {"ListOfBrokenLength",
       [](SoundMailbox& b) {
         b.dir.Write("BOX/USER/QA1ABC/LIST.QDV", b.user1.Bytes() + b.user2.Bytes() + "12345");
       },
       {{kUserList, Cp("Länge 261 Bytes ist keine ganze Zahl von Zeilen zu 128 Bytes"_cp)}}},
      {"ListLineWithoutCrLf",
       [](SoundMailbox& b) {
         std::string second = b.user2.Bytes();
         // The last two bytes are replaced, not removed: the line keeps its 128 bytes and the
         // length finding stays away.
         second.replace(126, 2, "  ");
         b.dir.Write("BOX/USER/QA1ABC/LIST.QDV", b.user1.Bytes() + second);
       },
       {{kUserList, "Zeile 2 endet nicht mit CR LF"}}},
      {"ListedMailFileMissing",
       [](SoundMailbox& b) { std::filesystem::remove(b.dir.Host("BOX/USER/QA1ABC/1000002")); },
       {{"BOX\\USER\\QA1ABC\\1000002", "Maildatei fehlt (Zeile 2 der LIST.QDV)"}}},
      {"InfoMailFileMissing",
       [](SoundMailbox& b) { std::filesystem::remove(b.dir.Host("BOX/INFO/TECH/LINUX/1000011")); },
       {{"BOX\\INFO\\TECH\\LINUX\\1000011", "Maildatei fehlt (Zeile 1 der LIST.QDV)"}}},
      {"MailFileOfThreeLines",
       [](SoundMailbox& b) {
         // Sender and BID agree with row 1, so the three lines are all that is wrong.
         b.dir.Write("BOX/USER/QA1ABC/1000001", "QA1ABC < QA2DEF $1000001QA0BO\r\n..\r\n..\r\n");
       },
       {{"BOX\\USER\\QA1ABC\\1000001",
         "Maildatei hat weniger als vier Zeilen (Zeile 1 der LIST.QDV)"}}},
      // A purge of one of two rows naming one file would take the other's mail.
      {"TwoRowsNameOneMailFile",
       [](SoundMailbox& b) {
         // Only the state differs from row 1: a row in state E still counts as naming its file.
         testing::ListLine erased = b.user1;
         erased.state = 'E';
         b.dir.Write("BOX/USER/QA1ABC/LIST.QDV",
                     b.user1.Bytes() + b.user2.Bytes() + erased.Bytes());
       },
       {{"BOX\\USER\\QA1ABC\\1000001",
         "Zeile 1 und Zeile 3 der LIST.QDV nennen dieselbe Maildatei"}}},
      {"TwoRowsNameOneMailFileInOtherCase",
       [](SoundMailbox& b) {
         // The two rows differ only in the case of the file name. One file serves both, with a
         // header that agrees with them, so neither a missing file nor a wrong BID is reported.
         // The finding uses the later row's spelling.
         testing::ListLine upper = testing::SoundMail("MAILAB1", "QA1ABC");
         testing::ListLine lower = upper;
         lower.fileName = "mailab1";
         b.dir.Write("BOX/USER/QA1ABC/MAILAB1",
                     testing::MailFileBytes("QA1ABC", "QA2DEF", upper.bid));
         b.dir.Write("BOX/USER/QA1ABC/LIST.QDV",
                     b.user1.Bytes() + b.user2.Bytes() + upper.Bytes() + lower.Bytes());
       },
       {{"BOX\\USER\\QA1ABC\\mailab1",
         "Zeile 3 und Zeile 4 der LIST.QDV nennen dieselbe Maildatei"}}},
      // Locks beside the mailbox's files: a running DepotKeeper's, a stale one (no process
      // can have a number that high), one without a process number.
      {"LockOfARunningDepotKeeper",
       [](SoundMailbox& b) {
         // The test's own process number, which certainly belongs to a running process.
         b.dir.Write("BOX/.USERS.QDV.dklock", std::to_string(::getpid()) + "\n");
       },
       {{"BOX\\.USERS.QDV.dklock", "Sperrdatei: ein DepotKeeper arbeitet an der Datei (Prozess " +
                                       std::to_string(::getpid()) + ")"}}},
      {"StaleLockBesideAList",
       [](SoundMailbox& b) { b.dir.Write("BOX/USER/QA1ABC/.LIST.QDV.dklock", "99999999\n"); },
       {{"BOX\\USER\\QA1ABC\\.LIST.QDV.dklock",
         Cp("Sperrdatei liegengeblieben (Prozess 99999999 läuft nicht mehr)"_cp)}}},
      {"LockWithoutItsProcess",
       [](SoundMailbox& b) { b.dir.Write("BOX/FWD/.U_QB0BOX.QDV.dklock", ""); },
       {{"BOX\\FWD\\.U_QB0BOX.QDV.dklock", "Sperrdatei ohne Prozessnummer"}}},
      {"MailFileNoRowNames",
       [](SoundMailbox& b) {
         // No row names this file, so its header is compared with nothing and the BID X causes no
         // finding.
         b.dir.Write("BOX/USER/QA1ABC/1000077", testing::MailFileBytes("QA1ABC", "QA2DEF", "X"));
       },
       {{"BOX\\USER\\QA1ABC\\1000077", "Maildatei steht in keiner Zeile der LIST.QDV"}}},
      {"MailFileWithoutList",
       [](SoundMailbox& b) {
         b.dir.Write("BOX/USER/QA1NEW/1000031", testing::MailFileBytes("QA1NEW", "QA2DEF", "X"));
       },
       {{"BOX\\USER\\QA1NEW\\1000031", "Maildatei ohne LIST.QDV im Board"}}},
      {"HeaderNamesAnotherSender",
       [](SoundMailbox& b) {
         b.dir.Write("BOX/USER/QA1ABC/1000002",
                     testing::MailFileBytes("QA1ABC", "QA9ZZZ", b.user2.bid));
       },
       {{"BOX\\USER\\QA1ABC\\1000002",
         "Absender QA9ZZZ in der Kopfzeile, QA2DEF in der Liste (Zeile 2 der LIST.QDV)"}}},
      {"HeaderSenderWithALineEndInsideStaysOneLine",
       [](SoundMailbox& b) {
         // The CR shows as ? in the finding, which keeps it on one line.
         b.dir.Write("BOX/USER/QA1ABC/1000002",
                     testing::MailFileBytes("QA1ABC", "QA\rX", b.user2.bid));
       },
       {{"BOX\\USER\\QA1ABC\\1000002",
         "Absender QA?X in der Kopfzeile, QA2DEF in der Liste (Zeile 2 der LIST.QDV)"}}},
      {"HeaderNamesAnotherBid",
       [](SoundMailbox& b) {
         b.dir.Write("BOX/USER/QA1ABC/1000001",
                     testing::MailFileBytes("QA1ABC", "QA2DEF", "1000009QA0BO"));
       },
       {{"BOX\\USER\\QA1ABC\\1000001",
         "BID 1000009QA0BO in der Kopfzeile, 1000001QA0BO in der Liste (Zeile 1 der "
         "LIST.QDV)"}}},
      {"UserTriggerLineWhoseBoardIsMissing",
       [](SoundMailbox& b) {
         b.dir.Write("BOX/FWD/U_QB0BOX.QDV",
                     "QA1ABC/1000001 100\r\nQA1ABC/1000002 100\r\nQA7NOB/1000001 100\r\n");
       },
       {{"BOX\\FWD\\U_QB0BOX.QDV", "Zeile 3: Board QA7NOB gibt es nicht"}}},
      {"UserTriggerLineWhoseMailIsMissing",
       [](SoundMailbox& b) {
         // Board QA1ABC exists, so the finding names the list in which the mail was looked for.
         b.dir.Write("BOX/FWD/U_QB0BOX.QDV", "QA1ABC/1999999 100\r\nQA1ABC/1000002 100\r\n");
       },
       {{"BOX\\FWD\\U_QB0BOX.QDV",
         "Zeile 1: Mail 1999999 steht nicht in der Liste von BOX\\USER\\QA1ABC\\LIST.QDV"}}},
      {"InfoTriggerLineWhoseBoardDoesNotResolve",
       [](SoundMailbox& b) {
         // Info lines give the board's name alone: LINUX is found although it lies below the group
         // TECH.
         b.dir.Write("BOX/FWD/I_QB0BOX.QDV", "LINUX/1000011 100\r\nNOSUCH/1000011 100\r\n");
       },
       {{"BOX\\FWD\\I_QB0BOX.QDV", "Zeile 2: Board NOSUCH gibt es nicht"}}},
      {"WorkingCopyLeftBehind",
       [](SoundMailbox& b) { b.dir.Write("BOX/2users.qdv", std::string(1024, '\0')); },
       {{"BOX\\2users.qdv", "Arbeitsdatei liegengeblieben"}}},
      {"WorkingNoteLeftBehind",
       [](SoundMailbox& b) { b.dir.Write("BOX/2bids2.dkn", std::string(256, ' ')); },
       {{"BOX\\2bids2.dkn", "Arbeitsdatei liegengeblieben"}}},
      {"BoardWorkListLeftBehind",
       [](SoundMailbox& b) { b.dir.Write("BOX/temp/dpkr2.tmp", std::string(128, ' ')); },
       {{"BOX\\temp\\dpkr2.tmp", "Arbeitsdatei liegengeblieben"}}},
      {"EraseWorkListLeftBehind",
       [](SoundMailbox& b) {
         b.dir.Write("BOX/temp/dkerase63b965c1a15ef8c4.tmp", std::string(128, ' '));
         // This second file must not be reported: it shares the beginning and the ending of a work
         // list's name, but not the hex digits between them.
         b.dir.Write("BOX/temp/dkerase-notes.tmp", "the sysop's own");
       },
       {{"BOX\\temp\\dkerase63b965c1a15ef8c4.tmp", "Arbeitsdatei liegengeblieben"}}},
      {"SortResultLeftBehind",
       [](SoundMailbox& b) { b.dir.Write("sort.tmp", "a\r\n"); },
       {{"sort.tmp", "Arbeitsdatei liegengeblieben"}}},
      {"ReplacementLeftInBoard",
       [](SoundMailbox& b) { b.dir.Write("BOX/USER/QA1ABC/.LIST.QDV.dk4242.tmp", "x"); },
       {{"BOX\\USER\\QA1ABC\\.LIST.QDV.dk4242.tmp",
         "Zwischendatei einer abgebrochenen Ersetzung liegengeblieben"}}},
      {"ReplacementLeftInMailbox",
       [](SoundMailbox& b) { b.dir.Write("BOX/.users.qdv.dk17.tmp", "x"); },
       {{"BOX\\.users.qdv.dk17.tmp",
         "Zwischendatei einer abgebrochenen Ersetzung liegengeblieben"}}},
      {"InitFileMissing",
       [](SoundMailbox& b) { std::filesystem::remove(b.dir.Host("BOX/init.qdv")); },
       {{"BOX\\init.qdv", "Initdatei fehlt"}}},
      {"InfoPathMissing",
       [](SoundMailbox& b) {
         // USERPATH stays right, so the user boards give no finding, and both findings come from
         // the missing info tree.
         b.dir.Write("BOX/init.qdv",
                     "MYCALL QA0BOX\r\nUSERPATH BOX\\USER\r\nINFOPATH BOX\\NOPE\r\n");
       },
       // The info trigger line's board is then not found either.
       {{"BOX\\NOPE", "INFOPATH gibt es nicht"},
        {"BOX\\FWD\\I_QB0BOX.QDV", "Zeile 1: Board LINUX gibt es nicht"}}},
  };
}

// Without this, googletest would print the struct's raw bytes for a failed case.
void PrintTo(const FaultCase& fault, std::ostream* os) {
  *os << fault.name;
}

class MailboxCheckFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(MailboxCheckFault, IsTheOneFinding) {
  SoundMailbox box;
  // Has to come before CheckHere, and box has to live on until the check has read its files.
  GetParam().damage(box);
  EXPECT_EQ(CheckHere().findings(), GetParam().expected);
}

// Names each test after its fault, as in IsTheOneFinding/RecordFileMissing; by default googletest
// would number them.
INSTANTIATE_TEST_SUITE_P(Check, MailboxCheckFault, ::testing::ValuesIn(FaultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dk
