/*
 * Checks how raw record bytes become the texts, flags and numbers a view shows. Records are built
 * at fixed offsets, or as list lines through ListLine, and decoded by DecodeRecord; for list rows
 * the record number, the ListContext and a link record decide the mail number. DecodeDetail is a
 * second step that fills the detail part with times and counters. DecodeRecord replaces the other
 * values but leaves detail alone, so a view that is used again keeps its old detail until
 * DecodeDetail runs.
 */
#include "db/record_view.h"

#include <gtest/gtest.h>

#include "db/record_layout.h"
#include "support/list_line.h"
#include "support/record_bytes.h"

namespace dk {
namespace {

using testing::ListLine;
using testing::LittleEndian32;
using testing::Padded;
using testing::Place;
using testing::SizeChars;

// A user record written out field by field at the offsets of users.qdv.
std::string UserBytes() {
  std::string r(512, '\0');
  Place(r, 0, "QA1BC");
  Place(r, 7, "Hans");
  Place(r, 22, "QB2XYZ.#NRW.DEU.EU");
  Place(r, 47, "Hallo\a>");
  Place(r, 68, "DL");
  Place(r, 72, "geheim12");
  // Directly behind the 40 bytes of the password (72 + 40 = 112), where no field is decoded.
  Place(r, 112, "NOT A FIELD");
  Place(r, 192, "  L  ");
  // The flags sit on every second byte with a 9 in each gap, so a flag read one byte off would put
  // a 9 in flagLine.
  Place(r, 213, std::string{'\x01', '\x09', '\x04', '\x09', '\x07', '\x09'});  // H L N
  Place(r, 219, LittleEndian32(914524205));                                    // last login
  Place(r, 223, LittleEndian32(1000000000));                                   // last check
  // The highest 32-bit value; read as signed it would be -1 and give a time next to 1970 instead
  // of one in 2106.
  Place(r, 227, LittleEndian32(0xFFFFFFFFu));                                  // last quit
  Place(r, 231, LittleEndian32(12));
  Place(r, 235, LittleEndian32(34));
  Place(r, 239, LittleEndian32(56));
  Place(r, 243, LittleEndian32(3000000000u));
  Place(r, 247, std::string(1, '\x03'));  // B
  Place(r, 283, LittleEndian32(86399));
  Place(r, 296, std::string{'\x09', '\x09', '\x09', '\x09'});
  Place(r, 300, LittleEndian32(123456));
  Place(r, 304, std::string{'\x02', '\x09'});  // S
  Place(r, 306, "QC3DE");
  Place(r, 316, std::string{'\x01', '\x09', '\x09', '\x05', '\x09', '\x01', '\x09', '\x09'});
  Place(r, 324, "QC3DE QD4FG");
  Place(r, 364, std::string{'\x02', '\x1E'});
  Place(r, 366, "QA1BCD");
  // Low byte first, so this is 255; the other order would give 65280.
  Place(r, 373, std::string{'\xFF', '\0'});
  // Fills 375 to 511 with a value that would show if decoding read past the last field.
  Place(r, 375, std::string(137, '\xAA'));
  return r;
}

RecordView Decode(DatabaseKind kind, std::string_view record, std::int64_t n = 2,
                  ListContext context = {}, std::string_view link = {}) {
  RecordView v;
  DecodeRecord(kind, record, n, context, link, v);
  return v;
}

TEST(DecodeUser, EveryValueOfTheRecord) {
  RecordView v = Decode(DatabaseKind::kUsers, UserBytes());
  EXPECT_EQ(v.callText, "QA1BC");
  EXPECT_EQ(v.nameText, "Hans");
  EXPECT_EQ(v.homeText, "QB2XYZ.#NRW.DEU.EU");
  EXPECT_EQ(v.homeShortText, "QB2XYZ");
  EXPECT_EQ(v.promptText, "Hallo\a>");
  EXPECT_EQ(v.languageText, "DL");
  EXPECT_EQ(v.passwordText, "geheim12");
  EXPECT_EQ(v.passwordLength, "8");
  EXPECT_EQ(v.loginCommandText, "L  ") << "blanks before a NUL stay";
  EXPECT_EQ(v.ttyPasswordText, "");
  EXPECT_EQ(v.linkText, "QC3DE");
  EXPECT_EQ(v.ufwdLinkText, "QC3DE QD4FG");
  EXPECT_EQ(v.pwdTypeText, "2");
  EXPECT_EQ(v.fwdTimeoutText, "30");
  EXPECT_EQ(v.pacLenText, "255");
  EXPECT_EQ(v.newcallText, "QA1BCD");
  //                    PTHLRSUNFDB
  EXPECT_EQ(v.flagLine, "10141217153");
  EXPECT_EQ(v.markWeight, 256);
  EXPECT_FALSE(v.isMail);
  EXPECT_EQ(v.bidText, "");
  EXPECT_EQ(v.fileNameText, "");
  EXPECT_EQ(v.mailNumberText, "");
  EXPECT_EQ(v.detail.lastLoginText, "") << "times are decoded only for the detail view";
}

TEST(DecodeUser, HomeShortTextAndDerivedFlags) {
  struct Case {
    const char* home;
    const char* password;
    const char* tty;
    const char* ufwd;
    const char* shortText;
    const char* length;
    std::string ptu;  // flag positions 1, 2 and 7
  };
  // P is 1 for a password of any length, T for a TTY password, and U for a ufwd link that is
  // neither empty nor "disabled". The short text ends before the first dot, so a home address that
  // starts with a dot has an empty one.
  const Case cases[] = {
      {"QB2XYZ.#NRW.DEU.EU", "12345678", "", "", "QB2XYZ", "8", "100"},
      {"QB2XYZ", "", "tty", "QC3DE", "QB2XYZ", "0", "011"},
      {"", "", "", "disabled", "", "0", "000"},
      {".X", "a", "b", " QC3DE", "", "1", "111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home);
    std::string r(512, '\0');
    Place(r, 22, c.home);
    Place(r, 72, c.password);
    Place(r, 287, c.tty);
    Place(r, 324, c.ufwd);
    RecordView v = Decode(DatabaseKind::kUsers, r);
    EXPECT_EQ(v.homeShortText, c.shortText);
    EXPECT_EQ(v.passwordLength, c.length);
    EXPECT_EQ(v.flagLine.size(), 11u);
    EXPECT_EQ(std::string({v.flagLine[0], v.flagLine[1], v.flagLine[6]}), c.ptu);
  }
}

TEST(DecodeUser, TextFieldsEndAtTheirFirstNul) {
  std::string r(512, '\0');
  Place(r, 0, Padded("QA1BC", 7));
  Place(r, 7, "Erika Mustermann");  // fills its 15 bytes, runs into the next field
  // Has to come after the name, whose 16th letter lands on byte 22 and is overwritten here. The
  // length 11 is needed because a C string would end at the NUL and junk would not get into the
  // record.
  Place(r, 22, std::string("QB2XYZ\0junk", 11));
  RecordView v = Decode(DatabaseKind::kUsers, r);
  EXPECT_EQ(v.nameText, "Erika Musterman");
  EXPECT_EQ(v.homeText, "QB2XYZ");
}

TEST(DecodeDetail, UserTimesAndCounters) {
  std::string r = UserBytes();
  RecordView v = Decode(DatabaseKind::kUsers, r);
  DecodeDetail(DatabaseKind::kUsers, r, v);
  EXPECT_EQ(v.detail.lastLoginText, "24.12.1998 18:30:05");
  EXPECT_EQ(v.detail.lastCheckText, "09.09.2001 01:46:40");
  EXPECT_EQ(v.detail.lastQuitText, "07.02.2106 06:28:15");
  EXPECT_EQ(v.detail.homeBbsTimeText, "01.01.1970 23:59:59");
  EXPECT_EQ(v.detail.txMails, 12);
  EXPECT_EQ(v.detail.rxMails, 34);
  EXPECT_EQ(v.detail.readMails, 56);
  // Above 2,147,483,647, so the counter has to be read as unsigned.
  EXPECT_EQ(v.detail.logins, 3000000000.0);
  EXPECT_EQ(v.detail.bytesTransferred, 123456);
  EXPECT_EQ(v.detail.lastUpdateText, "");
  EXPECT_EQ(v.detail.bulletins, 0);
}

TEST(DecodeDetail, AddressTimesAndCounters) {
  std::string r(256, '\0');
  Place(r, 105, LittleEndian32(1234567890));
  Place(r, 135, LittleEndian32(4711));
  Place(r, 139, LittleEndian32(815));
  Place(r, 143, LittleEndian32(951782400));
  RecordView v;
  DecodeDetail(DatabaseKind::kBoxes, r, v);
  EXPECT_EQ(v.detail.lastUpdateText, "13.02.2009 23:31:30");
  EXPECT_EQ(v.detail.lastLoginText, "29.02.2000 00:00:00");
  EXPECT_EQ(v.detail.bulletins, 4711);
  EXPECT_EQ(v.detail.userMails, 815);
  EXPECT_EQ(v.detail.lastCheckText, "");
  EXPECT_EQ(v.detail.txMails, 0);
}

TEST(DecodeDetail, DecodingTheRecordAgainKeepsTheDetailValues) {
  std::string r = UserBytes();
  RecordView v = Decode(DatabaseKind::kUsers, r);
  DecodeDetail(DatabaseKind::kUsers, r, v);
  Place(r, 7, Padded("Otto", 15));
  // Passing the same view again renews the name but not the detail, so after a change to times or
  // counters DecodeDetail has to be called again.
  DecodeRecord(DatabaseKind::kUsers, r, 2, {}, {}, v);
  EXPECT_EQ(v.nameText, "Otto");
  EXPECT_EQ(v.detail.lastLoginText, "24.12.1998 18:30:05");
  EXPECT_EQ(v.detail.logins, 3000000000.0);
}

std::string BoxBytes() {
  std::string r(256, '\0');
  Place(r, 0, "QB1XYZ.#BAY.DEU.EU.WORLD.EXTRA");  // 30 characters, more than the 24 shown
  Place(r, 40, "INNER");
  // 59 characters, which fit the 61 of the header field; header52 is cut within the row of h's, so
  // the tail must not reach it.
  Place(r, 147, std::string(55, 'h') + "tail");
  Place(r, 208, "1234QB1XYZ");
  Place(r, 221, "ALLE");
  Place(r, 230, "QC3DE");
  Place(r, 237, std::string(19, '\x55'));
  return r;
}

TEST(DecodeBox, EveryValueOfTheRecord) {
  RecordView v = Decode(DatabaseKind::kBoxes, BoxBytes());
  EXPECT_EQ(v.callText, "QB1XYZ.#BAY.DEU.EU.WORLD");
  EXPECT_EQ(v.headerText, std::string(55, 'h') + "tail");
  EXPECT_EQ(v.header52, std::string(52, 'h'));
  EXPECT_EQ(v.bidText, "1234QB1XYZ");
  EXPECT_EQ(v.boardText, "ALLE");
  EXPECT_EQ(v.userText, "QC3DE");
  EXPECT_EQ(v.markWeight, 128);
  EXPECT_EQ(v.nameText, "");
  EXPECT_EQ(v.flagLine, "");
}

TEST(DecodeBid, EveryValueOfTheRecord) {
  std::string r = Padded("12345QA1BC", 13) + Padded("ALLE", 21);
  RecordView v = Decode(DatabaseKind::kBids, r);
  EXPECT_EQ(v.bidText, "12345QA1BC");
  EXPECT_EQ(v.boardText, "ALLE");
  EXPECT_EQ(v.markWeight, 128);
  EXPECT_EQ(v.callText, "");
}

TEST(DecodeRecord, NothingOfTheRecordBeforeRemains) {
  RecordView v = Decode(DatabaseKind::kUsers, UserBytes());
  DecodeRecord(DatabaseKind::kBids, Padded("B", 13) + Padded("X", 21), 2, {}, {}, v);
  EXPECT_EQ(v.callText, "");
  EXPECT_EQ(v.flagLine, "");
  EXPECT_EQ(v.passwordLength, "");
  EXPECT_EQ(v.bidText, "B");
}

// The list line the decoding tests start from.
ListLine SampleLine() {
  // Fields not named here keep the defaults of ListLine. The size "!!!" is zero, as '!' is digit 0
  // in base 128.
  return {.fileName = "6CL4K20",
          .from = "QA1BC",
          .to = "QB2XYZ",
          .atBbs = "QA1BC",
          .bid = "0L7QA1BC0XY0",
          .size = "!!!",
          .title = "Gruesse aus dem Norden"};
}

TEST(DecodeList, MailRowValues) {
  ListLine line = SampleLine();
  // A size character is its code less 33: ' is 39 - 33 = 6, . is 13 and A is 32.
  line.size = "'.A";  // 6 * 16384 + 13 * 128 + 32 = 100000
  // Record 5 after 2 entry rows gives mail number 3.
  RecordView v = Decode(DatabaseKind::kUserMail, line.Bytes(), 5, {2, false});
  EXPECT_TRUE(v.isMail);
  EXPECT_EQ(v.fileNameText, "6CL4K20");
  EXPECT_EQ(v.callText, "QA1BC");
  EXPECT_EQ(v.homeText, "QA1BC");
  EXPECT_EQ(v.boardText, "QB2XYZ");
  EXPECT_EQ(v.bidText, "0L7QA1BC0XY0");
  EXPECT_EQ(v.titleText, "Gruesse aus dem Norden");
  EXPECT_EQ(v.title23, "Gruesse aus dem Norden");
  EXPECT_EQ(v.flagLine, "!!!!!!!!!!!!!!!");
  EXPECT_EQ(v.flagColumn, "00000000");
  EXPECT_EQ(v.mailNumberText, "3");
  EXPECT_EQ(v.erased, "");
  EXPECT_EQ(v.mailSize, 100000u);
  EXPECT_EQ(v.markWeight, 100000);
  EXPECT_EQ(v.bytesText, "100000");
  EXPECT_EQ(v.bytesShort, "100k");
  EXPECT_EQ(v.binaryKind, BinaryKind::kNone);
  EXPECT_EQ(v.remainderText, "");
  EXPECT_EQ(v.nameText, "");
}

TEST(DecodeList, FlagColumnAndMarkLetter) {
  struct Case {
    std::string flags;
    char rMark;
    const char* column;
    const char* number;
  };
  // A flag character turns into a digit when its code less 33 is 0 to 9: '!' gives 0 and '*' gives
  // 9, while '+' (10) and '7' (22) stay as they are. Only the first 8 flags are shown, and missing
  // ones are blank. A third digit of 1 gives the small r and outranks an rMark of 'R'; otherwise
  // 'R' gives the capital letter.
  const Case cases[] = {
      // The third converted character decides on the small letter.
      {"!!\"", ' ', "001     ", "1r"},
      {"!!\"", 'R', "001     ", "1r"},
      {"!\"!", ' ', "010     ", "1"},
      {"!\"!", 'R', "010     ", "1R"},
      {"!!#", 'R', "002     ", "1R"},
      {"*+ !7~!!", ' ', "9+ 07~00", "1"},
      {"!!!!!!!!!!!!!!!", 'R', "00000000", "1R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    ListLine line = SampleLine();
    line.flags = c.flags;
    line.rMark = c.rMark;
    RecordView v = Decode(DatabaseKind::kInfoMail, line.Bytes(), 1, {0, false});
    EXPECT_EQ(v.flagColumn, c.column);
    EXPECT_EQ(v.mailNumberText, c.number);
  }
}

TEST(DecodeList, NumberWithMarkLetterAndEraseMark) {
  ListLine line = SampleLine();
  line.state = 'E';
  line.rMark = 'R';
  line.flags = "!!#";
  // 27 - 3 = 24, then the mark letter and last the erase mark.
  RecordView v = Decode(DatabaseKind::kUserMail, line.Bytes(), 27, {3, false});
  EXPECT_EQ(v.mailNumberText, "24RE");
  EXPECT_EQ(v.erased, "E");
}

TEST(DecodeList, SizeTexts) {
  struct Case {
    std::uint32_t size;
    const char* shortText;
  };
  // 9999 is still written out; the longer ones lose their last three digits without rounding, so
  // 1234567 gives 1234k. 2097152 is 128 * 16384, one more than three digits of 0 to 127 can hold.
  const Case cases[] = {{0, "0"},         {999, "999"},       {9999, "9999"},    {12345, "12k"},
                        {123456, "123k"}, {1234567, "1234k"}, {2097152, "2097k"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    ListLine line = SampleLine();
    line.size = SizeChars(c.size);
    RecordView v = Decode(DatabaseKind::kInfoMail, line.Bytes(), 1, {0, false});
    EXPECT_EQ(v.bytesText, std::to_string(c.size));
    EXPECT_EQ(v.bytesShort, c.shortText);
    EXPECT_EQ(v.markWeight, c.size);
  }
}

TEST(DecodeList, WhichRowsAreMails) {
  struct Case {
    const char* fileName;
    bool isMail;
  };
  // A leading zero makes a mail when a digit follows, as in 00ABCDE and 01ABCDE, but not before a
  // letter, as in 0ABCDEF. After a 1 a letter will do, as in 1XABCDE. A minus sign or an empty
  // name gives an entry row.
  const Case cases[] = {{"00ABCDE", true},  {"1XABCDE", true},  {"01ABCDE", true},
                        {"90ZZZZZ", true},  {"0ABCDEF", false}, {"ABCDEFG", false},
                        {"-1ABCDE", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    ListLine line = SampleLine();
    line.fileName = c.fileName;
    // A size other than zero in each row, so the empty bytesText of an entry row comes from its
    // kind and not from its size.
    line.size = SizeChars(500);
    RecordView v = Decode(DatabaseKind::kUserMail, line.Bytes(), 4, {1, false});
    EXPECT_EQ(v.isMail, c.isMail);
    if (c.isMail) {
      EXPECT_EQ(v.mailNumberText, "3");
      EXPECT_EQ(v.bytesText, "500");
      EXPECT_EQ(v.fileNameText, c.fileName) << "the separator is not part of the name";
    } else {
      EXPECT_EQ(v.mailNumberText, "");
      EXPECT_EQ(v.bytesText, "");
      EXPECT_EQ(v.bytesShort, "");
      EXPECT_EQ(v.markWeight, 0);
    }
  }
}

TEST(DecodeList, EntryRowOfABoard) {
  // Name, line count, list length and total as the board scan writes them, NUL-padded.
  std::string r(128, '\0');
  Place(r, 0, "QB2XYZ");
  // Entry rows use the columns of a mail row for other values: the line count stands in the
  // sender's place, the list length in that of the flags and the total in that of the title.
  // bytesShort is then text from byte 62, not a computed size.
  Place(r, 8, "964");
  Place(r, 62, "123456");
  Place(r, 78, "2500000");
  Place(r, 126, "\r\n");
  RecordView v = Decode(DatabaseKind::kUserMail, r, 2, {3, false});
  EXPECT_FALSE(v.isMail);
  EXPECT_EQ(v.fileNameText, "QB2XYZ");
  EXPECT_EQ(v.callText, "964");
  EXPECT_EQ(v.bytesShort, "123456");
  EXPECT_EQ(v.titleText, "2500000");
  EXPECT_EQ(v.mailNumberText, "");
  EXPECT_EQ(v.bytesText, "");
  EXPECT_EQ(v.erased, "");
  EXPECT_EQ(v.flagLine, "");
  EXPECT_EQ(v.flagColumn, "");
  EXPECT_EQ(v.markWeight, 0);
}

TEST(DecodeList, EntryRowWithAnEightCharacterName) {
  std::string r(128, '\0');
  // An entry name may use byte 7, the separator of a mail row, so all eight characters belong to
  // it.
  Place(r, 0, "ABCDEFGH");
  RecordView v = Decode(DatabaseKind::kInfoMail, r, 1, {1, false});
  EXPECT_EQ(v.fileNameText, "ABCDEFGH");
}

TEST(DecodeList, NotAvailableRowIsAnEntryRow) {
  std::string r = "n/a" + std::string(125, ' ');
  RecordView v = Decode(DatabaseKind::kInfoMail, r, 3, {3, false});
  EXPECT_EQ(v.fileNameText, "n/a");
  EXPECT_FALSE(v.isMail);
  EXPECT_EQ(v.bytesShort, "      ") << "a field of blanks only stays as it is";
}

TEST(DecodeList, TriggerEntryRow) {
  std::string r(128, '\0');
  Place(r, 0, "U_QB2XYZ");
  Place(r, 8, "3");
  // This text sits in the BID column, so it comes out as bidText.
  Place(r, 38, "Usermails");
  Place(r, 62, "75");
  Place(r, 78, "4400");
  RecordView v = Decode(DatabaseKind::kTriggers, r, 1, {1, false});
  EXPECT_EQ(v.fileNameText, "U_QB2XYZ");
  EXPECT_EQ(v.bidText, "Usermails");
  EXPECT_EQ(v.bytesShort, "75");
  EXPECT_FALSE(v.isMail);
}

TEST(DecodeList, BinaryKindFromTheTitle) {
  struct Case {
    const char* title;
    BinaryKind kind;
  };
  // The mark counts only at the start of the title, after any blanks, and (BIN) only in capitals.
  const Case cases[] = {{"(7+) TEST.ZIP", BinaryKind::kSevenPlus},
                        {"(BIN) A.ZIP", BinaryKind::kBinary},
                        {"(bin) a", BinaryKind::kNone},
                        {"x(7+)", BinaryKind::kNone},
                        {" (7+) leading blank", BinaryKind::kSevenPlus}};
  for (const Case& c : cases) {
    ListLine line = SampleLine();
    line.title = c.title;
    EXPECT_EQ(Decode(DatabaseKind::kUserMail, line.Bytes(), 1).binaryKind, c.kind) << c.title;
  }
}

TEST(DecodeList, TitleCutTo23) {
  ListLine line = SampleLine();
  line.title = "Ein Titel mit mehr als dreiundzwanzig Zeichen";
  RecordView v = Decode(DatabaseKind::kInfoMail, line.Bytes(), 1);
  // The first 23 characters end in a blank, which is dropped, so 22 are left.
  EXPECT_EQ(v.title23, "Ein Titel mit mehr als");
  EXPECT_EQ(v.titleText, "Ein Titel mit mehr als dreiundzwanzig Zeichen");
}

TEST(DecodeList, InsideATriggerFileTheNumberComesFromTheLinkRecord) {
  ListLine line = SampleLine();
  line.size = SizeChars(999);
  line.rMark = 'R';
  // A link record has 32 bytes: 10 for the number, 20 for the remainder and 2 for the line end.
  std::string link = Padded("17", 10) + Padded("QB1XYZ QC3DE", 20) + "\r\n";
  // The 17 of the link takes the place of the number counted from the row, which would be 2; the
  // mark letter still comes from the line.
  RecordView v = Decode(DatabaseKind::kTriggers, line.Bytes(), 2, {0, true}, link);
  EXPECT_TRUE(v.isMail);
  EXPECT_EQ(v.mailNumberText, "17R");
  EXPECT_EQ(v.remainderText, "QB1XYZ QC3DE");
  EXPECT_EQ(v.bytesShort, "999");
}

TEST(DecodeList, TriggerRowOfTheOtherSystemHasNoLink) {
  // A THEBOX line: word 1, sender, BID and remainder, NUL-padded.
  std::string r(128, '\0');
  Place(r, 0, "M");
  Place(r, 8, "QA1BC");
  Place(r, 38, "ABC123QA1BC");
  Place(r, 62, "rest");
  Place(r, 78, "QB1XYZ");
  // Thirty NULs hold neither a number nor a remainder, so remainderText stays empty.
  std::string link(30, '\0');
  link += "\r\n";
  RecordView v = Decode(DatabaseKind::kTriggers, r, 1, {0, true}, link);
  EXPECT_EQ(v.fileNameText, "M");
  EXPECT_FALSE(v.isMail);
  EXPECT_EQ(v.callText, "QA1BC");
  EXPECT_EQ(v.titleText, "QB1XYZ");
  EXPECT_EQ(v.remainderText, "");
  EXPECT_EQ(v.mailNumberText, "");
}

TEST(DecodeList, OutsideATriggerFileTheLinkIsNotUsed) {
  ListLine line = SampleLine();
  std::string link = Padded("17", 10) + Padded("rest", 20) + "\r\n";
  // With the flag false the number is the record number less the entry rows, 2 - 0 = 2, and the 17
  // of the link is ignored.
  RecordView v = Decode(DatabaseKind::kUserMail, line.Bytes(), 2, {0, false}, link);
  EXPECT_EQ(v.mailNumberText, "2");
  EXPECT_EQ(v.remainderText, "");
}

}  // namespace
}  // namespace dk
