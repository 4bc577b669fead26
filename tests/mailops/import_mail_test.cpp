/*
 * Runs ImportMail against a board in a temporary mailbox directory and compares the bytes it
 * leaves behind. Keys are queued on the test console first, then ImportMail consumes them. The
 * tests read back the board's list line, the new mail file, the scratch file box/temp/import.tmp
 * and the screen rows. The clock is pinned, because the mail file's name, the $ string and the R:
 * line all derive from it, so changing that time changes nearly every expected literal. Each test
 * builds its own fixture, so no board or clock state passes between tests.
 */
#include "mailops/import_mail.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "mailops/board_fixture.h"
#include "platform/cp437.h"

namespace dk {
namespace {

using testing::BoardFixture;
using testing::ListLine;
using testing::Padded;
using testing::PlaceLevel;
using testing::SizeChars;

// 2026-03-05 09:07:45: year digit 6, month 3, day 5, hour 9; minute 7 gives slot character
// 3 (7 div 2), second 105 of the two-minute period gives V (315 div 10 = 31).
constexpr LocalTime kSlotTime{2026, 3, 5, 9, 7, 45};

struct ImportFixture : BoardFixture {
  // The clock stands still unless a test moves it or gives it a script, so repeated imports in one
  // test fall into the same slot.
  ImportFixture() { t.clock.now = kSlotTime; }

  // Chooses the kind (1 AutoBIN, 2 7plus, 3 ASCII) and types the file name.
  void Keys(int kind, std::string_view name) {
    // The kind menu opens on AutoBIN, so kind 1 needs no Down key, and kind 3 needs two.
    for (int i = 1; i < kind; ++i) t.console.PressScan(kScanDown);
    t.console.Press(kEnter);
    t.console.Type(name);
    t.console.Press(kEnter);
  }

  std::optional<Next> Import(int kind, std::string_view name) {
    Keys(kind, name);
    return ImportMail(state.console, state.clock, state.config, state.init, state.remembered,
                      state);
  }

  // An import that is refused shows why and waits for a key before the board comes back.
  std::optional<Next> ImportRefused(int kind, std::string_view name) {
    Keys(kind, name);
    // This key must already be queued behind the others, since ImportMail reads it before it
    // returns. The check for no keys left then proves that the refusal did wait for exactly one
    // key.
    t.console.Press(' ');
    auto next =
        ImportMail(state.console, state.clock, state.config, state.init, state.remembered, state);
    EXPECT_EQ(t.console.KeysLeft(), 0u);
    return next;
  }

  int BoardFileCount() const {
    int n = 0;
    // Board("") names the board directory itself. The count includes the list file, so a board
    // with a list and one mail gives 2.
    for (const auto& e : std::filesystem::directory_iterator(dir.Host(Board(""))))
      n += e.is_regular_file() ? 1 : 0;
    return n;
  }
};

// Lines 2 to 10 of a header block, written out.
std::string HeaderBody(
    std::string_view source, std::string_view bid,
    std::string_view rLine = "R:260305/0907z @:DB0XYZ.#BAY.DEU.EU [Zelkor Box]") {
  // The body fits call DL1ABC, board TEST and the pinned clock: 260305/0907 in the default R: line
  // is that time. A test with another call, board or time can't compare against it unchanged.
  std::string s;
  // The two dotted lines have fixed lengths, and they count towards the header length. With a
  // five-character source name this body is 587 bytes, line ends included.
  s += std::string(139, '.') + "\r\n";
  s += std::string(252, '.') + "\r\n";
  s += std::string(source) + "\r\n";
  s += std::string(rLine) + "\r\n";
  s += "From: DL1ABC @ DB0XYZ.#BAY.DEU.EU\r\n";
  s += "To:   TEST @ DB0XYZ.#BAY.DEU.EU\r\n";
  s += "X-Info: file imported by DepotKeeper V1.1e\r\n";
  s += "X-MID: " + std::string(bid) + "\r\n";
  s += "\r\n";
  return s;
}

#ifndef _WIN32  // owners, groups and permission bits are the POSIX hosts'
// The mailbox writes its mail files as it writes the board's list: a new mail file takes the
// list's group and bits, while the scratch file stays the tool's alone.
TEST(ImportMail, NewMailFileTakesTheGroupAndBitsOfTheBoardsList) {
  ImportFixture f;
  f.dir.Write("a.txt", "x");
  f.ShowBoard({ListLine{.fileName = "5AB1230"}.Bytes()});
  ::chmod(f.dir.Host(f.Board("LIST.QDV")).c_str(), 0660);
  // Only root may hand the list to a foreign group, so the group is checked just for root. The
  // permission bits are checked for every user.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(f.dir.Host(f.Board("LIST.QDV")).c_str(), 0, 65534), 0);
  }
  EXPECT_EQ(f.Import(3, "a.txt"), Next::RunMenuChoice);
  struct stat st {};
  ASSERT_EQ(::stat(f.dir.Host(f.Board("63593V0")).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  if (root) {
    EXPECT_EQ(st.st_gid, 65534u);
  }
  ASSERT_EQ(::stat(f.dir.Host("box/temp/import.tmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Run as a user outside the list's group: the mail file stays in the user's own group, and
// the sysop is told which group it could not get, as the mailbox may not read it.
TEST(ImportMail, GroupOfTheListTheToolMayNotGiveIsNamed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  ImportFixture f;
  f.dir.Write("a.txt", "x");
  f.ShowBoard({ListLine{.fileName = "5AB1230"}.Bytes()});
  // The child process gives up root below, so the files and directories of the mailbox must belong
  // to the user it becomes, or it could not write the import at all.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(f.dir.path()))
    ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
  // The list alone gets group 0, which the child is not a member of. Its bits 0664 are what the
  // mail file would take if the group could be given.
  ASSERT_EQ(::chown(f.dir.Host(f.Board("LIST.QDV")).c_str(), 65534, 0), 0);
  ::chmod(f.dir.Host(f.Board("LIST.QDV")).c_str(), 0664);
  // Giving up root cannot be reversed within a process, so a child does it and the test program
  // keeps its rights. The child reports its verdict only through its exit status.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The order matters: groups and group id have to change while the process is still root,
    // because after setuid it may no longer change them.
    const bool become =
        ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
    f.Keys(3, "a.txt");
    f.t.console.Press(' ');
    ImportMail(f.state.console, f.state.clock, f.state.config, f.state.init, f.state.remembered,
               f.state);
    ::_exit(become && f.t.Row(24).starts_with("63593V0: Gruppe root nicht \x81"
                                              "bertragbar")
                ? 0
                : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal has no exit status, so WIFEXITED must hold before the status is
  // read.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  struct stat st {};
  ASSERT_EQ(::stat(f.dir.Host(f.Board("63593V0")).c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, 65534u);
  // This is the list's 0664 without its group bits: they were meant for the list's group, and the
  // mail file has a different one.
  EXPECT_EQ(st.st_mode & 0777, 0604u);
}
#endif

TEST(ImportMail, OneByteAsciiFile) {
  ImportFixture f;
  f.dir.Write("a.txt", "x");
  f.ShowBoard({ListLine{.fileName = "5AB1230"}.Bytes()});
  // The mark is set so that the check further down can show that an import clears it.
  f.MarkRecord(1);

  EXPECT_EQ(f.Import(3, "a.txt"), Next::RunMenuChoice);

  // The list line has fixed columns: file name at 0, sender at 8, board at 15, call at 31, $
  // string at 38, size at 57, type letter at 61, flags at 62, title at 78 and CR LF at 126. Other
  // tests cut their fields out by these offsets.
  const std::string entry =
      "63593V0<DL1ABC>TEST    ~      @DL1ABC$635DL1ABC3V0# 31%!#!!\"|P!!!!!!!!!!!!!!!-" +
      Padded("a.txt", 48, ' ') + "\r\n";
  ASSERT_EQ(entry.size(), 128u);
  EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")), ListLine{.fileName = "5AB1230"}.Bytes() + entry);

  const std::string body = HeaderBody("a.txt", "635DL1ABC3V0");
  // The three characters after the last = are the header length. For ASCII they stay !!!, which is
  // zero in the size notation, while AutoBIN fills them in.
  const std::string line1 =
      "TEST < DL1ABC @DB0XYZ.#BAY.DEU.EU $635DL1ABC3V0 #0   %!#!!\" =!!! |P!!!!!!!!!!!!!!! \r\n";
  EXPECT_EQ(f.dir.Read(f.Board("63593V0")), line1 + body + "x");

  // The scratch file holds the placeholder line and the rest of the header; it stays.
  const std::string placeholder =
      "TEST < DL1ABC @DB0XYZ.#BAY.DEU.EU $635DL1ABC3V0 #0   %!$!!\" =!   |P!!!!!!!!!!!!!!! \r\n";
  EXPECT_EQ(f.dir.Read("box/temp/import.tmp"), placeholder + body);

  // Here the header is 85 + 587 = 672 bytes. The text on the screen is 28 characters plus the
  // digits, so 31 columns are read.
  const std::string h = std::to_string(line1.size() + body.size());
  // The literal is split after \xE1 because a hex escape takes in every hex digit that follows,
  // and the next letter, e, is one.
  EXPECT_EQ(f.t.console.screen().Text(3, 40, 28 + static_cast<int>(h.size())),
            "Dateigr\x94\xE1"
            "e: 1 Headerl\x84nge: " +
                h + " ");
  EXPECT_EQ(f.t.Row(3).substr(0, 15), "a.txt nach TEST");
  EXPECT_EQ(f.t.Row(2).substr(0, 12), "Datei-Import");
  EXPECT_EQ(f.state.markedCount(), 0);
  EXPECT_FALSE(f.state.db.file.is_open());
  EXPECT_EQ(f.app.remembered.importName, "a.txt");
}

TEST(ImportMail, AutoBinRecordAndHeaderLength) {
  ImportFixture f;
  std::string data(1000, '\0');
  // Steps of 7 modulo 256 run through all byte values within 1000 bytes, zero, CR, LF and 0x1A
  // among them, so a copy that treated the data as text would show.
  for (int i = 0; i < 1000; ++i) data[i] = static_cast<char>(i * 7);
  f.dir.Write("A.ZIP", data);
  f.ShowBoard({});

  EXPECT_EQ(f.Import(1, "A.ZIP"), Next::RunMenuChoice);

  const std::string body = HeaderBody("A.ZIP", "635DL1ABC3V0");
  const std::string start =
      "TEST < DL1ABC @DB0XYZ.#BAY.DEU.EU $635DL1ABC3V0 #0   %!#" + SizeChars(1000) + " =";
  const std::string end = " |P!!!!!!!!!!!!!!! \r\n";
  // The length counts the first line with its own three-character field and the body, but not the
  // 80-byte #BIN# record. For A.ZIP it is 672 = 5 * 128 + 32, written as !&A.
  const std::uint32_t headerLength =
      static_cast<std::uint32_t>(start.size() + 3 + end.size() + body.size());
  // The record is filled with zero bytes to 80: 16 bytes of text and 64 zeros here.
  const std::string record = "#BIN#1000#A.ZIP\n" + std::string(64, '\0');
  ASSERT_EQ(record.size(), 80u);
  const std::string mail = f.dir.Read(f.Board("63593V0"));
  EXPECT_EQ(mail, start + SizeChars(headerLength) + end + body + record + data);

  const std::string list = f.dir.Read(f.Board("list.qdv"));
  ASSERT_EQ(list.size(), 128u);
  EXPECT_EQ(list.substr(57, 3), SizeChars(1000));
  EXPECT_EQ(list.substr(62, 15), std::string(15, '!'));
  EXPECT_EQ(list.substr(78, 48), Padded("(BIN) A.ZIP", 48, ' '));
}

TEST(ImportMail, SevenPlusFlagAndTitle) {
  ImportFixture f;
  f.dir.Write("t.7pl", " go_7+. 001 of 001 T.ZIP\r\n");
  f.ShowBoard({});
  f.Import(2, "t.7pl");
  const std::string list = f.dir.Read(f.Board("list.qdv"));
  ASSERT_EQ(list.size(), 128u);
  // The 7 stands at the fourth flag position, column 65 of the list line, and at the same place
  // among the flags of the mail's first line.
  EXPECT_EQ(list.substr(62, 15), "!!!7" + std::string(11, '!'));
  EXPECT_EQ(list.substr(78, 48), Padded("(7+) t.7pl", 48, ' '));
  const std::string mail = f.dir.Read(f.Board("63593V0"));
  EXPECT_NE(mail.find(" =!!! |P!!!7!!!!!!!!!!! \r\n"), std::string::npos);
  // A 7plus file follows the header directly, without the #BIN# record that AutoBIN puts before
  // the data.
  EXPECT_TRUE(mail.ends_with(std::string(HeaderBody("t.7pl", "635DL1ABC3V0")) +
                             " go_7+. 001 of 001 T.ZIP\r\n"));
}

TEST(ImportMail, InfoMailIsTypeB) {
  ImportFixture f;
  f.state.db.kind = DatabaseKind::kInfoMail;
  f.dir.Write("a.txt", "abc");
  f.ShowBoard({});
  f.Import(3, "a.txt");
  // Column 61 holds the type letter, P in the other tests. The mail's first line must carry the
  // same letter.
  EXPECT_EQ(f.dir.Read(f.Board("list.qdv")).substr(61, 1), "B");
  EXPECT_NE(f.dir.Read(f.Board("63593V0")).find(" =!!! |B!!!!"), std::string::npos);
}

TEST(ImportMail, SizeLimits) {
  ImportFixture f;
  // The limit is inclusive: 2097152 bytes are imported, one byte more is refused.
  f.dir.Write("big", std::string(2097152, 'b'));
  f.dir.Write("bigger", std::string(2097153, 'b'));
  f.ShowBoard({});

  f.Import(1, "big");
  const std::string list = f.dir.Read(f.Board("list.qdv"));
  ASSERT_EQ(list.size(), 128u);
  // Sizes are three base-128 digits, highest first, each with 33 added. 2097152 is 128 * 128 *
  // 128, so the first digit is 128, giving 161 or \xA1, and the other two are zero.
  EXPECT_EQ(list.substr(57, 3), "\xA1!!");
  const std::string mail = f.dir.Read(f.Board("63593V0"));
  EXPECT_TRUE(
      mail.ends_with("#BIN#2097152#big\n" + std::string(63, '\0') + std::string(2097152, 'b')));

  // Second 119 of the period gives 357 div 10 = 35, slot Z.
  f.t.clock.now.second = 59;  // another slot, another name
  EXPECT_EQ(f.ImportRefused(1, "bigger"), Next::RunMenuChoice);
  EXPECT_EQ(f.t.Row(2).substr(0, 14), "Datei zu gro\xE1!");
  EXPECT_EQ(f.dir.Read(f.Board("list.qdv")), list);
  // The first import's list and mail file are all there is, so the refused one left no mail file
  // behind.
  EXPECT_EQ(f.BoardFileCount(), 2);
}

TEST(ImportMail, MissingAndEmptyFilesWriteNothing) {
  struct Case {
    const char* name;
    std::string_view message;
  };
  for (const Case& c : {Case{"none.bin", "Keine Datei gefunden"}, Case{"empty.bin",
                                                                       "Dateigr\x94\xE1"
                                                                       "e ist 0!"}}) {
    ImportFixture f;
    f.dir.Write("empty.bin", "");
    const std::string list = ListLine{.fileName = "5AB1230"}.Bytes();
    f.ShowBoard({list});
    f.MarkRecord(1);
    EXPECT_EQ(f.ImportRefused(3, c.name), Next::RunMenuChoice) << c.name;
    EXPECT_EQ(f.t.Row(2).substr(0, c.message.size()), c.message);
    EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")), list);
    EXPECT_EQ(f.BoardFileCount(), 1);
    // A refusal clears the marks just as a finished import does, although the list is unchanged.
    EXPECT_EQ(f.state.markedCount(), 0);
  }
}

TEST(ImportMail, TwoImportsInOneSlotCountOn) {
  ImportFixture f;
  f.dir.Write("a.txt", "a");
  f.ShowBoard({});
  f.Import(3, "a.txt");
  // The first import closed the list, and the board is not shown again in between, so the second
  // must manage without an open list file.
  f.Import(3, "a.txt");
  const std::string list = f.dir.Read(f.Board("list.qdv"));
  ASSERT_EQ(list.size(), 256u);
  EXPECT_EQ(list.substr(0, 7), "63593V0");
  EXPECT_EQ(list.substr(128, 7), "63593V1");
  // Only the file name counts on from 0 to 1. The $ string is the same on both lines.
  EXPECT_EQ(list.substr(38, 12), "635DL1ABC3V0");
  EXPECT_EQ(list.substr(128 + 38, 12), "635DL1ABC3V0");
  EXPECT_TRUE(f.dir.Exists(f.Board("63593V1")));
}

TEST(ImportMail, WaitsForTheNextSlotAfterZ) {
  ImportFixture f;
  f.dir.Write("a.txt", "a");
  // Z is the last counter character, so slot V has no name left and the import has to read the
  // clock until the slot changes.
  f.ShowBoard({ListLine{.fileName = "63593VZ"}.Bytes()});
  // Second 106 is still slot V (318 div 10 = 31); second 109 begins slot W.
  f.t.clock.script = {kSlotTime, {2026, 3, 5, 9, 7, 46}, {2026, 3, 5, 9, 7, 49}};
  f.Import(3, "a.txt");
  const std::string list = f.dir.Read(f.Board("LIST.QDV"));
  ASSERT_EQ(list.size(), 256u);
  EXPECT_EQ(list.substr(128, 7), "63593W0");
  EXPECT_EQ(list.substr(128 + 38, 12), "635DL1ABC3W0");
  EXPECT_EQ(f.t.clock.reads, 4);  // three for the name, one for the R: line
}

TEST(ImportMail, CounterOnlyContinuesWithinTheSlot) {
  ImportFixture f;
  f.dir.Write("a.txt", "a");
  // The last line belongs to slot U, so its 7 is no start for slot V, which begins at 0 and not at
  // 8.
  f.ShowBoard({ListLine{.fileName = "63593U7"}.Bytes()});
  f.Import(3, "a.txt");
  EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")).substr(128, 7), "63593V0");
}

TEST(ImportMail, BoardWithoutListFile) {
  ImportFixture f;
  f.dir.Write("a.txt", "a");
  // Without list lines the board has no list file, and the import creates it as list.qdv.
  f.ShowBoard({});
  f.Import(3, "a.txt");
  EXPECT_EQ(f.t.Row(2).substr(0, 21), "Neues Board erstellt.");
  const std::string list = f.dir.Read(f.Board("list.qdv"));
  EXPECT_EQ(list.size(), 128u);
  EXPECT_EQ(list.substr(0, 7), "63593V0");
}

TEST(ImportMail, FiveCharacterMyCall) {
  ImportFixture f;
  f.app.init.myCall = "DL1AB";
  f.dir.Write("a.txt", "a");
  f.ShowBoard({});
  f.Import(3, "a.txt");
  const std::string list = f.dir.Read(f.Board("list.qdv"));
  // A short call is filled with a blank in the two call columns but with a 0 inside the $ string,
  // which keeps it at 12 characters: 635, DL1AB0, 3V0.
  EXPECT_EQ(list.substr(8, 6), "DL1AB ");
  EXPECT_EQ(list.substr(31, 6), "DL1AB ");
  EXPECT_EQ(list.substr(38, 12), "635DL1AB03V0");
}

TEST(ImportMail, GivingUpChangesNothing) {
  ImportFixture f;
  f.dir.Write("a.txt", "a");
  f.ShowBoard({});
  f.MarkRecord(1);
  f.t.console.Press(kEsc);  // the kind menu
  // Giving up returns nullopt, unlike a refusal, which returns RunMenuChoice. The list also stays
  // open, as the last check shows.
  EXPECT_EQ(ImportMail(f.state.console, f.state.clock, f.state.config, f.state.init,
                       f.state.remembered, f.state),
            std::nullopt);
  f.t.console.Press(kEnter);
  f.t.console.Press(kEnter);  // an empty file field
  EXPECT_EQ(ImportMail(f.state.console, f.state.clock, f.state.config, f.state.init,
                       f.state.remembered, f.state),
            std::nullopt);
  EXPECT_EQ(f.t.Row(21).substr(0, 7), "Datei: ");
  EXPECT_FALSE(f.dir.Exists(f.Board("list.qdv")));
  EXPECT_FALSE(f.dir.Exists("box/temp/import.tmp"));
  EXPECT_TRUE(f.state.db.file.is_open());
}

TEST(ImportMail, EscInTheFileFieldImportsTheRememberedName) {
  ImportFixture f;
  f.dir.Write("a.txt", "a");
  f.ShowBoard({});
  f.app.remembered.importName = "a.txt";
  // Enter on the untouched menu takes AutoBIN, hence the (BIN) title expected below.
  f.t.console.Press(kEnter);
  f.t.console.Press(kEsc);
  EXPECT_EQ(ImportMail(f.state.console, f.state.clock, f.state.config, f.state.init,
                       f.state.remembered, f.state),
            Next::RunMenuChoice);
  EXPECT_EQ(f.dir.Read(f.Board("list.qdv")).substr(78, 11), "(BIN) a.txt");
}

TEST(ImportMail, NeverOverwritesAMailFile) {
  ImportFixture f;
  f.dir.Write("a.txt", "new");
  // These two files are on disk but not in the list, so the list's last line can't warn of them.
  // The import has to test the directory itself and count on to V2.
  f.dir.Write(f.Board("63593V0"), "old mail");
  f.dir.Write(f.Board("63593V1"), "old mail too");
  f.ShowBoard({ListLine{.fileName = "5AB1230"}.Bytes()});
  f.Import(3, "a.txt");
  EXPECT_EQ(f.dir.Read(f.Board("63593V0")), "old mail");
  EXPECT_EQ(f.dir.Read(f.Board("63593V1")), "old mail too");
  EXPECT_TRUE(f.dir.Read(f.Board("63593V2")).ends_with("\r\n\r\nnew"));
  EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")).substr(128, 7), "63593V2");
}

TEST(ImportMail, LongNamesAreCutToTheirFields) {
  ImportFixture f;
  const std::string source = std::string(63, 'd') + "/A.ZIP";  // 69 characters
  f.dir.Write(source, std::string(1000, 'z'));
  f.app.init.myCall = "DL1ABCD";
  PlaceLevel(f.app.board, "box\\USER", "\\LONGBOARD1");
  f.dir.MakeDir("box/USER/LONGBOARD1");
  f.ShowBoard({});
  f.Import(1, source);

  const std::string list = f.dir.Read("box/USER/LONGBOARD1/list.qdv");
  ASSERT_EQ(list.size(), 128u);
  EXPECT_EQ(list.substr(8, 6), "DL1ABC");
  // The list columns cut the board to 8 and the call to 6 characters, while the mail's first line
  // keeps both in full, as the last check shows.
  EXPECT_EQ(list.substr(15, 8), "LONGBOAR");
  EXPECT_EQ(list.substr(31, 6), "DL1ABC");
  EXPECT_EQ(list.substr(38, 12), "635DL1ABC3V0");
  EXPECT_EQ(list.substr(78, 48), ("(BIN) " + source).substr(0, 48));
  EXPECT_EQ(list.substr(126), "\r\n");

  const std::string mail = f.dir.Read("box/USER/LONGBOARD1/63593V0");
  // The 69-character name would fill the record to its last byte: 10 + 69 + 1 = 80. It loses its
  // first character, which leaves room for one closing zero byte.
  const std::string record = "#BIN#1000#" + source.substr(1) + "\n" + std::string(1, '\0');
  ASSERT_EQ(record.size(), 80u);
  EXPECT_TRUE(mail.ends_with(record + std::string(1000, 'z')));
  EXPECT_TRUE(mail.starts_with("LONGBOARD1 < DL1ABCD @"));
}

// DOS lists directory names in upper case: a board directory spelled in lower case on the
// host still gives the board's name in upper case in the list line and the mail's header.
TEST(ImportMail, BoardNameIsWrittenInUpperCase) {
  ImportFixture f;
  PlaceLevel(f.app.board, "box\\USER", "\\qb2xyz");
  f.dir.MakeDir("box/USER/qb2xyz");
  f.dir.Write("a.txt", "x");
  f.ShowBoard({});
  f.Import(3, "a.txt");

  const std::string list = f.dir.Read("box/USER/qb2xyz/list.qdv");
  ASSERT_EQ(list.size(), 128u);
  // The eight-character board column is read with the > before it, which also shows that the name
  // starts in the right place.
  EXPECT_EQ(list.substr(14, 9), ">QB2XYZ  ");
  const std::string mail = f.dir.Read("box/USER/qb2xyz/63593V0");
  EXPECT_TRUE(mail.starts_with("QB2XYZ < DL1ABC @DB0XYZ.#BAY.DEU.EU $")) << mail;
  EXPECT_NE(mail.find("\r\nTo:   QB2XYZ @ DB0XYZ.#BAY.DEU.EU\r\n"), std::string::npos) << mail;
  EXPECT_EQ(mail.find("qb2xyz"), std::string::npos);
}

TEST(ImportMail, MakesAMissingTempDirectory) {
  ImportFixture f;
  // remove_all does not fail on a directory that is absent, so this holds whether or not the
  // fixture made box/temp.
  std::filesystem::remove_all(f.dir.Host("box/temp"));
  f.dir.Write("a.txt", "a");
  f.Import(3, "a.txt");
  EXPECT_TRUE(f.dir.Exists("box/temp/import.tmp"));
  EXPECT_TRUE(f.dir.Exists(f.Board("63593V0")));
}

}  // namespace
}  // namespace dk
