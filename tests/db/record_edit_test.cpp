/*
 * Checks how typed text is written into a fixed-length database record, which bytes a field takes,
 * and what erasing and restoring do to a record. The usual test fills a record with patterned
 * bytes, keeps a copy, runs one function on the other and compares the two byte by byte, so a
 * write outside the field shows as well as a wrong value in it. The expected offsets are written
 * out here, independent of the layout code.
 */
#include "db/record_edit.h"

#include <gtest/gtest.h>

#include "support/record_bytes.h"

namespace dk {
namespace {

using testing::Padded;
using testing::Place;

// A record of distinct, non-zero bytes, so any byte written by mistake shows.
std::string Pattern(std::size_t length) {
  std::string r(length, '\0');
  // Since 7 and 250 have no common factor, 250 bytes in a row all differ; byte 250 starts over at
  // 1. Byte 14, for example, is 1 + 98 = 99, which is 'c'.
  for (std::size_t i = 0; i < length; ++i) r[i] = static_cast<char>(1 + (i * 7) % 250);
  return r;
}

// Checks that `after` equals `before` with `bytes` at `offset`, and nothing else changed.
void ExpectOnlyChanged(const std::string& before, const std::string& after, std::size_t offset,
                       std::string_view bytes) {
  std::string expected = before;
  Place(expected, offset, bytes);
  // Must come before the loop, which indexes both strings by the length of after. A failed ASSERT
  // leaves only this helper, so the calling test goes on.
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    ASSERT_EQ(static_cast<int>(static_cast<unsigned char>(after[i])),
              static_cast<int>(static_cast<unsigned char>(expected[i])))
        << "byte " << i;
  }
}

TEST(EncodeField, NameLeavesTheOther497BytesAlone) {
  const std::string before = Pattern(512);
  std::string r = before;
  EncodeField(EditField::kUserName, "Erika", r);
  ExpectOnlyChanged(before, r, 7, std::string("Erika") + std::string(10, '\0'));
}

struct EncodeCase {
  EditField field;
  int length;  // of the record
  const char* text;
  std::size_t offset;
  // A std::string, because the expected bytes can contain NULs; a flag of 0 has to be written as
  // std::string(1, '\0').
  std::string stored;
};

TEST(EncodeField, EveryField) {
  // Text is cut at the field width without room for a NUL: seven letters of qa1bcdefg, 15 of Erika
  // Mustermann. kUserCall, home BBS, language and links are stored in capitals, while
  // kUserNewcall, names and passwords keep their case. The timeout is one byte, rounded with
  // halves going to the even number (2.5 gives 2, 3.5 gives 4), held within 0 to 255, and 0 for
  // text that is no number. kUserPacLen takes two bytes, low byte first. Title and BID of a list
  // row are padded with blanks, not NULs.
  const EncodeCase cases[] = {
      {EditField::kUserCall, 512, "qb2xyz", 0, std::string("QB2XYZ") + '\0'},
      {EditField::kUserCall, 512, "qa1bcdefg", 0, "QA1BCDE"},
      {EditField::kUserName, 512, "Erika Mustermann", 7, "Erika Musterman"},
      {EditField::kUserHomeBbs, 512, "qb1xyz.#bay.deu", 22, Padded("QB1XYZ.#BAY.DEU", 25)},
      {EditField::kUserPrompt, 512, "Hallo >", 47, Padded("Hallo >", 21)},
      {EditField::kUserLanguage, 512, "dl", 68, Padded("DL", 4)},
      {EditField::kUserPassword, 512, "GeHeim", 72, Padded("GeHeim", 40)},
      {EditField::kUserLoginCommand, 512, "l ; r", 192, Padded("L ; R", 21)},
      {EditField::kUserTtyPassword, 512, "tty", 287, Padded("tty", 9)},
      {EditField::kUserLink, 512, "qc3de", 306, Padded("QC3DE", 10)},
      {EditField::kUserLink, 512, "console", 306, Padded("CONSOLE", 10)},
      {EditField::kUserUfwdLink, 512, "qc3de qd4fg", 324, Padded("QC3DE QD4FG", 40)},
      {EditField::kUserUfwdLink, 512, "", 324, Padded("", 40)},
      {EditField::kUserNewcall, 512, "qa1bc", 366, Padded("qa1bc", 7)},
      {EditField::kUserPwdType, 512, "2", 364, "\x02"},
      {EditField::kUserFwdTimeout, 512, "30.4", 365, "\x1E"},
      {EditField::kUserFwdTimeout, 512, "30.6", 365, "\x1F"},
      {EditField::kUserFwdTimeout, 512, "2.5", 365, "\x02"},
      {EditField::kUserFwdTimeout, 512, "3.5", 365, "\x04"},
      {EditField::kUserFwdTimeout, 512, "abc", 365, std::string(1, '\0')},
      {EditField::kUserFwdTimeout, 512, "300", 365, "\xFF"},
      {EditField::kUserFwdTimeout, 512, "-4", 365, std::string(1, '\0')},
      {EditField::kUserPacLen, 512, "255", 373, std::string("\xFF") + '\0'},
      {EditField::kUserPacLen, 512, "128", 373, std::string("\x80") + '\0'},
      {EditField::kUserFlagH, 512, "2", 213, "\x02"},
      {EditField::kUserFlagL, 512, "5", 215, "\x05"},
      {EditField::kUserFlagN, 512, "8", 217, "\x08"},
      {EditField::kUserFlagR, 512, "1", 316, "\x01"},
      {EditField::kUserFlagS, 512, "2", 304, "\x02"},
      {EditField::kUserFlagF, 512, "0", 321, std::string(1, '\0')},
      {EditField::kBoxAddress, 256, "qb1xyz.#bay", 0, Padded("QB1XYZ.#BAY", 40)},
      {EditField::kBoxHeader, 256, "[Zelkor 1.40]", 147, Padded("[Zelkor 1.40]", 61)},
      {EditField::kBoxBid, 256, "abc123", 208, Padded("abc123", 13)},
      {EditField::kBoxBoard, 256, "alle", 221, Padded("ALLE", 9)},
      {EditField::kBoxUser, 256, "qc3de", 230, Padded("QC3DE", 7)},
      {EditField::kBidBid, 34, "abc123QA1BC", 0, Padded("abc123QA1BC", 13)},
      {EditField::kBidBoard, 34, "alle", 13, Padded("alle", 21)},
      {EditField::kListFrom, 128, "qa1bc", 8, "QA1BC "},
      {EditField::kListAtBbs, 128, "qb1xyz1", 31, "QB1XYZ"},
      {EditField::kListTitle, 128, "Zehn Zeich", 78, "Zehn Zeich" + std::string(38, ' ')},
      {EditField::kListBid, 128, "6CL4K2QA1BC0", 38, "6CL4K2QA1BC0"},
      {EditField::kListBid, 128, "bid", 38, Padded("bid", 12, ' ')},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(static_cast<int>(c.field));
    const std::string before = Pattern(static_cast<std::size_t>(c.length));
    std::string r = before;
    EncodeField(c.field, c.text, r);
    ExpectOnlyChanged(before, r, c.offset, c.stored);
  }
}

TEST(EncodeField, UmlautsAreNotUpperCased) {
  std::string r = Pattern(512);
  // The h after \x81 is no hex digit, so the escape ends there and the name has four bytes. The
  // fifth byte compared below is the NUL of the padding.
  EncodeField(EditField::kUserHomeBbs, "k\x81hn", r);  // "kühn" in code page 437
  EXPECT_EQ(r.substr(22, 5), std::string("K\x81HN") + '\0');
}

TEST(EncodeField, ConsoleAndDisabledLeaveTheFieldUnchanged) {
  const std::string before = Pattern(512);
  std::string r = before;
  // The spelling matters: the table above stores lower-case console as text, while Console writes
  // nothing. Both calls work on the same record, so one comparison at the end covers them.
  EncodeField(EditField::kUserLink, "Console", r);
  EncodeField(EditField::kUserUfwdLink, "disabled", r);
  EXPECT_EQ(r, before);
}

TEST(EncodeField, ShortRecordIsNotGrown) {
  // The field starts at byte 366, far past these 100 bytes, so the write has to be dropped as a
  // whole.
  std::string r(100, 'x');
  EncodeField(EditField::kUserNewcall, "QA1BC", r);
  EXPECT_EQ(r, std::string(100, 'x'));
}

TEST(StoredRange, WholeFieldThatHoldsTheValue) {
  struct Case {
    EditField field;
    int offset;
    int width;
  };
  // Flags report the group they sit in, not their own byte: H, L and N are written at 213, 215 and
  // 217 but share the 6 bytes from 213. R and F share the 8 from 316, and S at 304 lies in the 10
  // from 296.
  const Case cases[] = {
      {EditField::kUserCall, 0, 7},     {EditField::kUserName, 7, 15},
      {EditField::kUserPacLen, 373, 2}, {EditField::kUserUfwdLink, 324, 40},
      {EditField::kUserFlagH, 213, 6},  {EditField::kUserFlagL, 213, 6},
      {EditField::kUserFlagN, 213, 6},  {EditField::kUserFlagR, 316, 8},
      {EditField::kUserFlagF, 316, 8},  {EditField::kUserFlagS, 296, 10},
      {EditField::kBoxHeader, 147, 61}, {EditField::kBidBoard, 13, 21},
      {EditField::kListTitle, 78, 48},  {EditField::kListFrom, 8, 6},
      {EditField::kListAtBbs, 31, 6},   {EditField::kListBid, 38, 12},
  };
  for (const Case& c : cases) {
    FieldRange range = StoredRange(c.field);
    EXPECT_EQ(range.offset, c.offset) << static_cast<int>(c.field);
    EXPECT_EQ(range.width, c.width) << static_cast<int>(c.field);
  }
}

TEST(EraseRecord, UserRecordClearsTheFirst375Bytes) {
  const std::string before = Pattern(512);
  std::string r = before;
  EraseRecord(DatabaseKind::kUsers, 5, 0, r);
  // The cleared part ends with the two bytes of kUserPacLen at 373; the remaining 137 bytes of the
  // 512 keep their contents.
  ExpectOnlyChanged(before, r, 0, std::string(375, '\0'));
}

TEST(EraseRecord, AddressRecordKeepsItsLast19Bytes) {
  const std::string before = Pattern(256);
  std::string r = before;
  EraseRecord(DatabaseKind::kBoxes, 5, 0, r);
  ExpectOnlyChanged(before, r, 0, std::string(237, '\0'));
}

TEST(EraseRecord, BidRecordClearsAll34Bytes) {
  std::string r = Pattern(34);
  EraseRecord(DatabaseKind::kBids, 5, 0, r);
  EXPECT_EQ(r, std::string(34, '\0'));
}

TEST(EraseRecord, MailRowGetsTheEraseMarkAndRestoreTakesItBack) {
  for (DatabaseKind kind : {DatabaseKind::kUserMail, DatabaseKind::kInfoMail}) {
    const std::string before = Pattern(128);
    std::string r = before;
    // Record 4 after 3 entry rows is the first mail row, so only the state byte at 14 changes.
    EraseRecord(kind, 4, 3, r);
    ExpectOnlyChanged(before, r, 14, "E");
    RestoreRecord(kind, 4, 3, r);
    // Restoring writes a fixed '>' and doesn't bring back the old byte, which was 'c' in this
    // pattern.
    ExpectOnlyChanged(before, r, 14, ">");
  }
}

TEST(EraseRecord, EntryRowsStayAsTheyAre) {
  const std::string before = Pattern(128);
  std::string r = before;
  // Record 3 of 3 entry rows is still an entry row: the limit is included.
  EraseRecord(DatabaseKind::kUserMail, 3, 3, r);
  RestoreRecord(DatabaseKind::kInfoMail, 3, 3, r);
  EXPECT_EQ(r, before);
}

TEST(EraseRecord, TriggerRowClearsItsFieldsAndKeepsTheSeparators) {
  const std::string before = Pattern(128);
  std::string r = before;
  EraseRecord(DatabaseKind::kTriggers, 2, 0, r);
  std::string expected = before;
  // The widths add up to 105, so 23 of the 128 bytes must survive.
  for (auto [offset, width] :
       {std::pair{0, 8}, {8, 6}, {15, 7}, {31, 6}, {38, 12}, {57, 3}, {62, 15}, {78, 48}}) {
    Place(expected, static_cast<std::size_t>(offset), std::string(width, '\0'));
  }
  EXPECT_EQ(r, expected);
  // State, rMark, the tilde field, separators, mail type and the line end are kept.
  for (std::size_t i : {14u, 22u, 23u, 30u, 37u, 50u, 54u, 60u, 61u, 77u, 126u, 127u}) {
    // These positions are listed by hand, so a mistake in the ranges above can't hide a cleared
    // separator.
    EXPECT_EQ(r[i], before[i]) << i;
  }
}

TEST(RestoreRecord, OtherKindsAreNotChanged) {
  for (DatabaseKind kind :
       {DatabaseKind::kUsers, DatabaseKind::kBoxes, DatabaseKind::kBids, DatabaseKind::kTriggers}) {
    const std::string before = Pattern(static_cast<std::size_t>(RecordLength(kind)));
    std::string r = before;
    RestoreRecord(kind, 5, 0, r);
    EXPECT_EQ(r, before) << static_cast<int>(kind);
  }
}

}  // namespace
}  // namespace dk
