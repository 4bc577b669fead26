// `depotkeeper list` run as the real binary against a mailbox whose records the test
// writes out byte by byte.
#include "app/list_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "support/list_line.h"
#include "support/record_bytes.h"
#include "support/run_binary.h"
#include "support/sound_mailbox.h"

namespace dk {
namespace {

using testing::LittleEndian32;
using testing::Padded;
using testing::Place;
using testing::RunDepotKeeper;
using testing::TempDir;

// Builds the start of a 512-byte user record and leaves the rest NUL. The three texts lie end to
// end: 7 bytes of call from 0, 15 of name from 7, 25 of home from 22, so the next field begins at
// 47. Callers place further fields on top by their offsets.
std::string User(std::string_view call, std::string_view name, std::string_view home) {
  std::string r(512, '\0');
  Place(r, 0, Padded(call, 7));
  Place(r, 7, Padded(name, 15));
  Place(r, 22, Padded(home, 25));
  return r;
}

// Record 1 is the mailbox's own; 2 a user with a comma, quotes, an umlaut and a control
// byte in his texts; 3 an erased slot; 4 a user whose texts a spreadsheet would take for
// formulas.
std::string UsersFile() {
  std::string own = User("QA0BOX", "Mailbox", "");
  std::string hans = User("QA1ABC", "M\x81ller, \"Hans\"", "QA0BOX.#NRW.DEU.EU");
  // The \a has to come out as "?", as in the "ok?>" of kHansText, so that a control byte in a
  // record cannot disturb the line it is printed in.
  Place(hans, 47, Padded("ok\a>", 21));
  Place(hans, 68, Padded("DL", 4));
  // Of the password only the length is listed, the 6 in the pwlen column; the word itself must not
  // turn up in any expected text.
  Place(hans, 72, Padded("geheim", 40));
  // One second before February in UTC. The expected text is the UTC reading, so a conversion to
  // local time would show up as another hour, and east of Greenwich as another month.
  Place(hans, 219, LittleEndian32(1706745599));  // last login 31.01.2024 23:59:59
  Place(hans, 231, LittleEndian32(7));           // TX mails
  Place(hans, 243, LittleEndian32(42));          // logins
  // An erased slot need not be NUL throughout: the leftover text at byte 400 must neither make the
  // slot count as used nor appear when it is listed with empty=1.
  std::string erased(512, '\0');
  Place(erased, 400, "after the erased bytes");
  // Name, home, prompt and language start with =, @, - and + in turn, so each lead character that
  // the CSV has to guard occurs once.
  std::string formulas = User("QA1DEF", "=1+2,3", "@HOME");
  Place(formulas, 47, Padded("-p", 21));
  Place(formulas, 68, Padded("+X", 4));
  return own + hans + erased + formulas;
}

// The mailbox most tests here list. The commands mostly name no directory, so the mailbox is found
// through the working directory, which has to be this one when the binary runs. There is no
// BOX/hadr2.qdv on purpose: WhatCannotBeFoundFails needs it absent and later puts a FIFO under
// that name.
struct ListMailbox {
  TempDir dir;
  ListMailbox() {
    dir.Write("DPKR.CFG", testing::kSoundConfig);
    dir.Write("BOX/init.qdv", testing::kSoundInit);
    dir.Write("BOX/users.qdv", UsersFile());
    // Record 3 is an erased slot.
    std::string bids = std::string(34, '\0') + Padded("1000001QA0BO", 13) + Padded("ALLE", 21) +
                       std::string(34, '\0') + Padded("1000002QA0BO", 13) + Padded("TECH", 21);
    // Bid records are 34 bytes, 13 of BID and 21 of board. The 7 bytes of "partial" after the
    // fourth record are less than a whole one and must not give a fifth line.
    dir.Write("BOX/bids2.qdv", bids + "partial");
  }
};

// Tab-separated with a bare LF and no header line. The CP437 byte 0x81 has become the UTF-8 pair
// C3 BC. A time of 0 leaves its column empty, while a counter of 0 prints as 0.
constexpr const char* kHansText =
    "2\tQA1ABC\tM\xC3\xBCller, \"Hans\"\tQA0BOX.#NRW.DEU.EU\t\tok?>\tDL\t6\t\t0\t\t\t0\t0\t\t0\t"
    "10000000000\t2024-01-31 23:59:59\t\t\t42\t7\t0\t0\t0\n";
// The number is the place of the record in the file: it stays 4 although slot 3 is left out. In
// this form the texts that look like formulas stand as they are.
constexpr const char* kFormulasText =
    "4\tQA1DEF\t=1+2,3\t@HOME\t\t-p\t+X\t0\t\t0\t\t\t0\t0\t\t0\t00000000000\t\t\t\t0\t0\t0\t0\t0\n";

// Comparing the whole output also shows that the mailbox's own record 1 and the erased slot 3
// leave no trace, not even an empty line.
TEST(ListCommand, UsersFromRecordTwoOnWithoutEmptySlots) {
  ListMailbox box;
  const auto result = RunDepotKeeper({"list", "users"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, std::string(kHansText) + kFormulasText);
}

// The CSV has a header and CR LF line ends. Quotes go only around a value that needs them, and the
// guarding apostrophe goes inside them: =1+2,3 becomes "'=1+2,3" because of its comma, while @HOME
// becomes a bare '@HOME.
TEST(ListCommand, CsvQuotesAndGuardsFormulas) {
  ListMailbox box;
  const auto result = RunDepotKeeper({"list", "users", "--csv"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "nr,call,name,home,hometime,prompt,lang,pwlen,logincmd,ttypwlen,link,ufwdlink,pwdtype,"
            "fwdtimeout,newcall,paclen,flags,lastlogin,lastcheck,lastquit,logins,txmails,rxmails,"
            "readmails,bytes\r\n"
            "2,QA1ABC,\"M\xC3\xBCller, \"\"Hans\"\"\",QA0BOX.#NRW.DEU.EU,,ok?>,DL,6,,0,,,0,0,,0,"
            "10000000000,2024-01-31 23:59:59,,,42,7,0,0,0\r\n"
            "4,QA1DEF,\"'=1+2,3\",'@HOME,,'-p,'+X,0,,0,,,0,0,,0,00000000000,,,,0,0,0,0,0\r\n");
}

// A list far longer than the writer's buffer: every line whole and in its place across the
// pieces it is written out in, umlauts and quotes in every other line.
TEST(ListCommand, LongListComesOutWholeAsTextAndCsv) {
  ListMailbox box;
  constexpr int kUsers = 3000;
  std::string users = User("QA0BOX", "Mailbox", "");
  std::string text;
  std::string csv =
      "nr,call,name,home,hometime,prompt,lang,pwlen,logincmd,ttypwlen,link,ufwdlink,pwdtype,"
      "fwdtimeout,newcall,paclen,flags,lastlogin,lastcheck,lastquit,logins,txmails,rxmails,"
      "readmails,bytes\r\n";
  // Text and CSV are built beside the records, in step. The number runs from 1000 to 3999, so each
  // call is six characters and fits its 7 bytes; nr starts at 2 because the mailbox's own record
  // comes first. Odd rows have a comma in the name, so quoted and unquoted CSV lines alternate.
  for (int i = 0; i < kUsers; ++i) {
    const std::string number = std::to_string(1000 + i);
    const bool comma = i % 2 == 1;
    users += User("QA" + number, (comma ? "J\x94rg, " : "J\x94rg ") + number, "QA0BOX");
    const std::string nr = std::to_string(i + 2);
    const std::string name = (comma ? "J\xC3\xB6rg, " : "J\xC3\xB6rg ") + number;
    text += nr + "\tQA" + number + "\t" + name +
            "\tQA0BOX\t\t\t\t0\t\t0\t\t\t0\t0\t\t0\t00000000000\t\t\t\t0\t0\t0\t0\t0\n";
    csv += nr + ",QA" + number + "," + (comma ? "\"" + name + "\"" : name) +
           ",QA0BOX,,,,0,,0,,,0,0,,0,00000000000,,,,0,0,0,0,0\r\n";
  }
  box.dir.Write("BOX/users.qdv", users);
  // Keeps the test meaningful: 3000 lines of about 72 bytes give some 216,000 bytes. With a
  // shorter list the output might fit the buffer in one go, and the seams between pieces would go
  // untested.
  ASSERT_GT(text.size(), std::size_t{200'000});

  const auto listed = RunDepotKeeper({"list", "users"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, text);
  const auto csvListed = RunDepotKeeper({"list", "users", "--csv"});
  EXPECT_EQ(csvListed.status, 0) << csvListed.err;
  EXPECT_EQ(csvListed.out, csv);
}

TEST(ListCommand, WhereSelectsAndAllApply) {
  ListMailbox box;
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // All that an erased slot shows: its number, empty texts and times, and zeros.
  const std::string erasedLine =
      "3\t\t\t\t\t\t\t0\t\t0\t\t\t0\t0\t\t0\t00000000000\t\t\t\t0\t0\t0\t0\t0\n";
  // Text matches regardless of case, so "def" finds QA1DEF, and >= includes the 42 itself. A
  // record with no login does not count as an early date: "lastlogin<-30" leaves record 4 out, and
  // "lastlogin=" finds it. Several conditions must all hold. Naming `empty` in a condition brings
  // the erased slots into the selection, which is why "empty!=2", true of every slot, gives three
  // lines instead of two.
  const Case cases[] = {
      {{"--where", "call~def"}, kFormulasText},
      {{"--where", "name~m\xC3\xBC"}, kHansText},  // the argument is UTF-8: "mü"
      {{"--where", "lastlogin<-30"}, kHansText},
      {{"--where", "lastlogin="}, kFormulasText},
      {{"--where", "logins>=42", "--where", "call=qa1abc"}, kHansText},
      {{"--where", "logins>=42", "--where", "call=qa1def"}, ""},
      {{"--where", "empty=1"}, erasedLine},
      {{"--where=empty!=2"}, std::string(kHansText) + erasedLine + kFormulasText},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"list", "users"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = RunDepotKeeper(args);
    EXPECT_EQ(result.status, 0) << c.args[1] << result.err;
    EXPECT_EQ(result.out, c.out) << c.args[1];
  }
}

TEST(ListCommand, BidsOfTheDirectoryNamed) {
  ListMailbox box;
  // From elsewhere, with the mailbox's directory named; the erased slot is left out.
  ASSERT_EQ(::chdir("/"), 0);
  // The working directory is "/" here, so only the path argument can lead to the mailbox. It is
  // set back before the checks, since the rest of the test and the removal of the directory should
  // not run from elsewhere.
  const auto result = RunDepotKeeper({"list", "bids", box.dir.path(), "--csv"});
  ASSERT_EQ(::chdir(box.dir.path().c_str()), 0);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "nr,bid,board\r\n2,1000001QA0BO,ALLE\r\n4,1000002QA0BO,TECH\r\n");
}

// Every field of a user and of a neighbour filled, at the edges of its decoding: texts of
// the full width with no NUL after them, blanks before and after the text, blanks only,
// a byte after the NUL, umlauts, quotes, commas and control bytes; flag bytes that show as
// a high or a control character; the greatest counters and times, and times of 0.
struct VariedMailbox {
  // The records below fill fields to their last byte, so a reader that looks for a NUL instead of
  // stopping at the field's width runs into the next field and shows both.
  TempDir dir;
  VariedMailbox() {
    dir.Write("DPKR.CFG", testing::kSoundConfig);
    dir.Write("BOX/init.qdv", testing::kSoundInit);
    std::string full(512, '\0');
    Place(full, 0, "QA1ABCD");
    // Exactly 15 bytes, up to the home at 22, which in turn takes all 25 of its bytes up to the
    // prompt at 47.
    Place(full, 7, "J\x94rg M\x81ller\x84\x8E\x99X");
    Place(full, 22, "QA0BOX.#NRW.DEU.EU,123456");
    // The blanks in front are dropped and the two behind are kept: the list shows "ok >  ".
    Place(full, 47, "  ok >  ");
    Place(full, 57, "X");  // after the prompt's NUL
    Place(full, 68, "\"DL\"");
    // Padded with blanks instead of NUL, and still a length of 6: the padding does not count as
    // password.
    Place(full, 72, Padded("geheim", 40, ' '));
    Place(full, 192, "   ");
    // A flag shows as the character '0' plus its byte. 1 gives "1"; 208 gives 256, which wraps to
    // the control character 0 and is shown as "?".
    Place(full, 213, std::string{1, 0, 2, 0, static_cast<char>(208), 0});
    // The greatest 32-bit value, listed as 2106-02-07 06:28:15. Read as a signed number it would
    // be -1 and fall before 1970.
    Place(full, 219, LittleEndian32(4294967295U));  // last login
    Place(full, 223, LittleEndian32(951782400));    // last check 29.02.2000 00:00:00
    Place(full, 231, LittleEndian32(1));            // TX mails
    Place(full, 235, LittleEndian32(2));            // RX mails
    Place(full, 239, LittleEndian32(3));            // read mails
    Place(full, 243, LittleEndian32(4000000000U));  // logins
    Place(full, 247, std::string(1, 1));            // flag B
    Place(full, 283, LittleEndian32(1));            // home BBS time
    Place(full, 287, "tty");
    Place(full, 300, LittleEndian32(4294967295U));  // bytes
    // '0' plus 80 is 128, the CP437 byte 0x80, so this flag appears as the two UTF-8 bytes C3 87.
    Place(full, 304, std::string(1, 80));           // flag S
    Place(full, 306, std::string("  \0zz", 5));
    Place(full, 316, std::string{0, 0, 0, 1, 0, 9});
    Place(full, 324, "QA0XYZ");
    Place(full, 364, std::string{3, static_cast<char>(200)});
    Place(full, 366, "QA9NEW\x01");
    Place(full, 373, std::string(1, static_cast<char>(255)));
    std::string formulas(512, '\0');
    Place(formulas, 0, "-QA1");
    Place(formulas, 7, "@\"x\",y");
    // The tab inside the text must become "?", or it would pass for a column separator and shift
    // the rest of the line.
    Place(formulas, 22, "+\t");
    dir.Write("BOX/users.qdv", std::string(512, '\0') + full + formulas);

    // A 256-byte neighbour record. Header, BID and board adjoin without a NUL: 147 + 61 = 208, 208
    // + 13 = 221, 221 + 9 = 230, where the user starts. The record holds last update before last
    // login; the list puts them the other way round.
    std::string box(256, '\0');
    Place(box, 0, "QA0XYZ.#BAY.DEU.EU");
    Place(box, 105, LittleEndian32(1700000000));  // last update 14.11.2023 22:13:20
    Place(box, 135, LittleEndian32(5));           // bulletins
    Place(box, 139, LittleEndian32(6));           // user mails
    Place(box, 143, LittleEndian32(1600000000));  // last login 13.09.2020 12:26:40
    Place(box, 147, Padded("Header, \"61\" Zeichen lang", 61, '='));
    Place(box, 208, "1234567QA0XYZ");
    // Blanks fill the board's field to its end; they are not part of the name and the list drops
    // them.
    Place(box, 221, "ALLE     ");
    Place(box, 230, "QA1ABC");
    dir.Write("BOX/hadr2.qdv", std::string(256, '\0') + box);
  }
};

// Each list is run as text and as CSV over the same records, so a difference between the two can
// only come from quoting, guarding and line ends, not from the decoding.
TEST(ListCommand, EveryFieldAtTheEdgesOfItsDecoding) {
  VariedMailbox box;
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"list", "users"},
       "2\tQA1ABCD\tJ\xC3\xB6rg M\xC3\xBCller\xC3\xA4\xC3\x84\xC3\x96X\t"
       "QA0BOX.#NRW.DEU.EU,123456\t1970-01-01 00:00:01\tok >  \t\"DL\"\t6\t   \t3\t\tQA0XYZ\t3\t"
       "200\tQA9NEW?\t255\t11120\xC3\x87"
       "1?911\t2106-02-07 06:28:15\t2000-02-29 00:00:00\t\t"
       "4000000000\t1\t2\t3\t4294967295\n"
       "3\t-QA1\t@\"x\",y\t+?\t\t\t\t0\t\t0\t\t\t0\t0\t\t0\t00000000000\t\t\t\t0\t0\t0\t0\t0\n"},
      {{"list", "users", "--csv"},
       "nr,call,name,home,hometime,prompt,lang,pwlen,logincmd,ttypwlen,link,ufwdlink,pwdtype,"
       "fwdtimeout,newcall,paclen,flags,lastlogin,lastcheck,lastquit,logins,txmails,rxmails,"
       "readmails,bytes\r\n"
       "2,QA1ABCD,J\xC3\xB6rg M\xC3\xBCller\xC3\xA4\xC3\x84\xC3\x96X,"
       "\"QA0BOX.#NRW.DEU.EU,123456\",1970-01-01 00:00:01,ok >  ,\"\"\"DL\"\"\",6,   ,3,,QA0XYZ,3,"
       "200,QA9NEW?,255,11120\xC3\x87"
       "1?911,2106-02-07 06:28:15,2000-02-29 00:00:00,,"
       "4000000000,1,2,3,4294967295\r\n"
       "3,'-QA1,\"'@\"\"x\"\",y\",'+?,,,,0,,0,,,0,0,,0,00000000000,,,,0,0,0,0,0\r\n"},
      {{"list", "boxes"},
       "2\tQA0XYZ.#BAY.DEU.EU\tHeader, \"61\" Zeichen lang====================================\t"
       "1234567QA0XYZ\tALLE\tQA1ABC\t2020-09-13 12:26:40\t2023-11-14 22:13:20\t5\t6\n"},
      {{"list", "boxes", "--csv"},
       "nr,address,header,bid,board,user,lastlogin,lastupdate,bulletins,usermails\r\n"
       "2,QA0XYZ.#BAY.DEU.EU,\"Header, \"\"61\"\" Zeichen lang"
       "====================================\",1234567QA0XYZ,ALLE,QA1ABC,2020-09-13 12:26:40,"
       "2023-11-14 22:13:20,5,6\r\n"},
  };
  for (const auto& c : cases) {
    const auto result = RunDepotKeeper(c.args);
    EXPECT_EQ(result.status, 0) << c.args.back() << result.err;
    EXPECT_EQ(result.out, c.out) << c.args.back();
  }
}

// The local date and time of `when` as the list writes it, worked out by the C library.
std::string LocalText(std::time_t when) {
  // A mail dated by its file is listed in local time, unlike the UTC times of the user records, so
  // the expected text depends on the zone of the machine running the test and cannot be a
  // constant.
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// The date column has two sources. Mail 1 takes it from the second R: line of its file,
// 240229/1015z, listed as written without a shift to local time. Mail 2 gets the modification time
// of its file. Unlike users, mails are numbered and listed from the first record on.
TEST(ListCommand, BoardMailsWithTheirDates) {
  ListMailbox box;
  const std::string board = testing::SoundMailbox::kUserBoard;
  testing::ListLine stamped = testing::SoundMail("1000001", "QA1ABC");
  // The literal is split because "e" is a hex digit: written together, \xE1e would be read as one
  // escape.
  stamped.title =
      "Gr\x81\xE1"
      "e, \"alle\"";
  // The bytes column repeats the size in the list line; the mail file written below is far shorter
  // than 2500 bytes.
  stamped.size = testing::SizeChars(2500);
  testing::ListLine plain = testing::SoundMail("1000002", "QA1ABC");
  plain.title = "=HYPERLINK()";
  testing::ListLine erased = testing::SoundMail("1000003", "QA1ABC");
  erased.state = 'E';
  box.dir.Write(board + "1000001", "QA1ABC < QA2DEF @QA0BOX.#NRW.DEU.EU $1000001QA0BO\r\n" +
                                       std::string(139, '.') + "\r\n" + std::string(252, '.') +
                                       "\r\nGr\x81\xE1"
                                       "e\r\nR:231231/1200z @:QA9XYZ\r\nR:240229/1015z @:QA0BOX\r\n"
                                       "From: QA2DEF\r\n\r\nText\r\n");
  box.dir.Write(board + "1000002", testing::MailFileBytes("QA1ABC", "QA2DEF", "1000002QA0BO"));
  constexpr std::time_t kWritten = 1600000000;
  const timespec times[2] = {{kWritten, 0}, {kWritten, 0}};
  // Has to come after the file is written, since writing sets the modification time anew.
  ASSERT_EQ(::utimensat(AT_FDCWD, box.dir.Host(board + "1000002").c_str(), times, 0), 0);
  box.dir.Write(board + "LIST.QDV", stamped.Bytes() + plain.Bytes() + erased.Bytes());

  const auto result = RunDepotKeeper({"list", "QA1ABC", "--csv"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "nr,from,to,at,title,bid,file,bytes,state,date\r\n"
            "1,QA2DEF,QA1ABC,QA0BOX,\"Gr\xC3\xBC\xC3\x9F"
            "e, \"\"alle\"\"\","
            "1000001QA0BO,1000001,2500,>,2024-02-29 10:15:00\r\n"
            "2,QA2DEF,QA1ABC,QA0BOX,'=HYPERLINK(),1000002QA0BO,1000002,100,>," +
                LocalText(kWritten) + "\r\n");

  // A date without a time stands for the start of that day: 10:15 on the leap day is at or after
  // 2024-02-29 and before 2024-03-01. Mail 2, of September 2020, fails the lower bound.
  const auto old = RunDepotKeeper(
      {"list", "QA1ABC", "--where", "date<2024-03-01", "--where", "date>=2024-02-29"});
  EXPECT_EQ(old.status, 0) << old.err;
  EXPECT_EQ(old.out,
            "1\tQA2DEF\tQA1ABC\tQA0BOX\tGr\xC3\xBC\xC3\x9F"
            "e, \"alle\"\t1000001QA0BO\t"
            "1000001\t2500\t>\t2024-02-29 10:15:00\n");
  // The line in state E keeps its number 3, and it is listed although no mail file was written for
  // it.
  const auto gone = RunDepotKeeper({"list", "QA1ABC", "--where", "empty=1"});
  EXPECT_EQ(gone.out.substr(0, 2), "3\t");
  EXPECT_EQ(std::count(gone.out.begin(), gone.out.end(), '\n'), 1);
}

TEST(ListCommand, FieldNamesAreTheCsvHeader) {
  TempDir dir;  // no mailbox needed
  const auto fields = RunDepotKeeper({"list", "boxes", "--fields"});
  EXPECT_EQ(fields.status, 0) << fields.err;
  EXPECT_EQ(fields.out,
            "nr          Zahl   Nr.\n"
            "address     Text   Mailbox\n"
            "header      Text   Header\n"
            "bid         Text   BID\n"
            "board       Text   Rubrik\n"
            "user        Text   User\n"
            "lastlogin   Datum  Last login\n"
            "lastupdate  Datum  Last update\n"
            "bulletins   Zahl   Bulletins\n"
            "usermails   Zahl   Usermails\n");
  // A word that is no list name is taken for a board. With --fields the board is not looked up, so
  // the name need not exist.
  const auto mails = RunDepotKeeper({"list", "ANYBOARD", "--fields"});
  EXPECT_NE(mails.out.find("date        Datum  Datum\n"), std::string::npos) << mails.out;
}

// In turn: an unknown field, a day that does not exist, a text search on a number, no operator,
// and a date in the wrong form. Standard output stays empty, so the conditions are judged before
// the first line is written.
TEST(ListCommand, WrongConditionsAreUsageErrors) {
  ListMailbox box;
  for (const char* condition :
       {"nosuch=1", "lastlogin=2024-02-30", "logins~4", "call", "lastlogin=31.01.2024"}) {
    const auto result = RunDepotKeeper({"list", "users", "--where", condition});
    EXPECT_EQ(result.status, 2) << condition;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("depotkeeper: ")) << result.err;
    EXPECT_NE(result.err.find("Aufruf: depotkeeper"), std::string::npos);
  }
  EXPECT_NE(RunDepotKeeper({"list", "users", "--where", "nosuch=1"}).err.find("nosuch"),
            std::string::npos);
}

// Things not found end with status 1, apart from the 2 of a usage error, and the message names
// what was looked for.
TEST(ListCommand, WhatCannotBeFoundFails) {
  {
    TempDir empty;
    const auto result = RunDepotKeeper({"list", "users"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("DPKR.CFG nicht gefunden"), std::string::npos) << result.err;
  }
  ListMailbox box;
  const auto noFile = RunDepotKeeper({"list", "boxes"});
  EXPECT_EQ(noFile.status, 1);
  EXPECT_NE(noFile.err.find("hadr2.qdv"), std::string::npos) << noFile.err;
  const auto noBoard = RunDepotKeeper({"list", "QA9ZZZ"});
  EXPECT_EQ(noBoard.status, 1);
  EXPECT_NE(noBoard.err.find("QA9ZZZ: Board nicht gefunden"), std::string::npos) << noBoard.err;
  const auto noDirectory = RunDepotKeeper({"list", "users", "nowhere"});
  EXPECT_EQ(noDirectory.status, 1);
  // A FIFO in the file's place is never opened: nothing waits.
  ASSERT_EQ(::mkfifo(box.dir.Host("BOX/hadr2.qdv").c_str(), 0600), 0);
  // Opening a FIFO for reading normally blocks until someone writes to it. The time limit turns
  // such a hang into a failed check instead of a test run that never ends.
  const auto fifo = RunDepotKeeper({"list", "boxes"}, std::chrono::seconds(10));
  EXPECT_FALSE(fifo.timedOut);
  EXPECT_EQ(fifo.status, 1);
  EXPECT_EQ(fifo.out, "");
}

// list and erase take a board only below USERPATH or INFOPATH as the file system resolves
// them: another mailbox's board is refused however it is reached, by its path or by a link
// in the board tree, and so is a tree's root itself. Nothing of it is read or written.
TEST(ListCommand, ABoardOutsideTheBoardTreesIsRefused) {
  ListMailbox box;
  const testing::ListLine mail = testing::SoundMail("1000001", "QA1ABC");
  box.dir.Write("BOX/USER/QA1ABC/LIST.QDV", mail.Bytes());
  // Makes the INFO tree's root exist, so that it is refused for being the root and not for being
  // missing.
  box.dir.MakeDir("BOX/INFO");
  ListMailbox other;
  // The mail here comes from QA2DEF, as the erase condition below asks, so an erase that got
  // through would find something to delete and change the tree.
  other.dir.Write("BOX/USER/QA1ABC/LIST.QDV", mail.Bytes());
  std::filesystem::create_directory_symlink(other.dir.Host("BOX/USER/QA1ABC"),
                                            box.dir.Host("BOX/USER/QB1LNK"));
  const testing::FileTree before = testing::ReadFileTree(other.dir.path());
  // Setting up `other` came last, and the commands name no mailbox directory, so the working
  // directory has to be put back to `box` before they run.
  std::filesystem::current_path(box.dir.path());
  const struct {
    std::vector<std::string> args;  // the board goes after the command
    std::string notDone;
  } commands[] = {{{"list"}, "nicht aufgelistet"},
                  {{"list", "--csv"}, "nicht aufgelistet"},
                  {{"erase", "--where", "from=QA2DEF"}, "nichts gel\xC3\xB6scht"},
                  {{"erase", "--where", "from=QA2DEF", "--dry-run"}, "nichts gel\xC3\xB6scht"}};
  for (const auto& command : commands) {
    // In turn: the foreign board by its full path, the link by its name and by its full path, then
    // the two roots in the mailbox's own spelling with a backslash. The message repeats the name
    // as it was given, not as it was resolved.
    for (const std::string& name :
         {other.dir.Host("BOX/USER/QA1ABC"), std::string("QB1LNK"), box.dir.Host("BOX/USER/QB1LNK"),
          std::string("BOX\\USER"), std::string("BOX\\INFO")}) {
      std::vector<std::string> args = command.args;
      args.insert(args.begin() + 1, name);
      const auto result = RunDepotKeeper(args);
      EXPECT_EQ(result.status, 2) << args[0] << " " << name;
      EXPECT_EQ(result.out, "") << args[0] << " " << name;
      EXPECT_EQ(result.err, "depotkeeper " + args[0] + ": " + name +
                                ": liegt nicht unter USERPATH oder INFOPATH, " + command.notDone +
                                "\n");
      EXPECT_EQ(testing::ReadFileTree(other.dir.path()), before) << args[0] << " " << name;
    }
  }
  // The counter-check: the board of the same name within the mailbox's own tree is still listed,
  // so the refusals above are due to where a board lies and not to a mailbox that cannot be read.
  const auto own = RunDepotKeeper({"list", "QA1ABC"});
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(own.out.substr(0, 2), "1\t");
}

}  // namespace
}  // namespace dk
