/*
 * Decodes the same record bytes twice, once in full and once only for searching, and requires both
 * results to agree. The shared helper compares nine texts and the mark weight, then checks that
 * each text can be found inside the bytes SearchedBytes names for that record. The tests build
 * their records in memory, placing fields at fixed offsets, and pass through the helper user,
 * address, bid, list and trigger rows as well as erased and short ones.
 */
#include "db/search_values.h"

#include <gtest/gtest.h>

#include "db/record_layout.h"
#include "support/record_bytes.h"

namespace dk {
namespace {

using testing::Padded;
using testing::Place;

// The search values must be the RecordView values of the same names, kind by kind.
void ExpectSameAsTheFullDecode(DatabaseKind kind, const std::string& record,
                               std::int64_t number = 2, const ListContext& context = {},
                               const std::string& link = {}) {
  RecordView full;
  DecodeRecord(kind, record, number, context, link, full);
  SearchValues values;
  // A value left from an earlier record must not survive: a decode that skips callText on an
  // erased record would keep this text and fail the comparison.
  values.callText = "left from before";
  DecodeSearchValues(kind, record, number, context, link, values);
  EXPECT_EQ(values.callText, full.callText);
  EXPECT_EQ(values.nameText, full.nameText);
  EXPECT_EQ(values.homeText, full.homeText);
  EXPECT_EQ(values.promptText, full.promptText);
  EXPECT_EQ(values.languageText, full.languageText);
  EXPECT_EQ(values.titleText, full.titleText);
  EXPECT_EQ(values.fileNameText, full.fileNameText);
  EXPECT_EQ(values.bidText, full.bidText);
  EXPECT_EQ(values.boardText, full.boardText);
  EXPECT_EQ(values.markWeight, full.markWeight);

  // Every value is a piece of the searched bytes, so a search may pass over a record whose
  // searched bytes do not hold its term.
  const std::string_view searched = SearchedBytes(kind, record);
  for (std::string_view value :
       {values.callText, values.nameText, values.homeText, values.promptText, values.languageText,
        values.titleText, values.fileNameText, values.bidText, values.boardText}) {
    // An empty value is found at position 0, so erased records pass here; only a non-empty value
    // has to lie in the searched bytes.
    EXPECT_NE(searched.find(value), std::string_view::npos) << value;
  }
}

TEST(DecodeSearchValues, UserRecord) {
  std::string r(512, '\0');
  Place(r, 0, Padded("QA1BCD", 7));
  Place(r, 7, Padded(" Hans ", 15));
  Place(r, 22, "QB0XYZ.#BAY.DEU.EU.ABCDEFG");  // 25 characters, no NUL: cut at the field
  // The address above has 26 characters, so its G lands on offset 47 and this field overwrites it.
  // Placed the other way round, the G would spoil this text.
  Place(r, 47, Padded("ok\a>", 21));
  Place(r, 68, "??  ");
  Place(r, 72, Padded("secret", 40));
  ExpectSameAsTheFullDecode(DatabaseKind::kUsers, r);

  SearchValues values;
  DecodeSearchValues(DatabaseKind::kUsers, r, 2, {}, {}, values);
  EXPECT_EQ(values.homeText, "QB0XYZ.#BAY.DEU.EU.ABCDEF");
  EXPECT_EQ(values.languageText, "??");
  EXPECT_EQ(values.markWeight, 256);
}

TEST(SearchedBytes, WhereTheSearchValuesLie) {
  const std::string user(512, 'u');
  EXPECT_EQ(SearchedBytes(DatabaseKind::kUsers, user).size(), 72u);  // up to the password
  EXPECT_EQ(SearchedBytes(DatabaseKind::kUsers, std::string(30, 'u')).size(), 30u);
  // The last searched field starts at 230 and is 7 bytes long, so the searched part ends at 237.
  EXPECT_EQ(SearchedBytes(DatabaseKind::kBoxes, std::string(256, 'b')).size(), 237u);
  EXPECT_EQ(SearchedBytes(DatabaseKind::kBids, std::string(34, 'i')).size(), 34u);
  EXPECT_EQ(SearchedBytes(DatabaseKind::kUserMail, std::string(128, 'm')).size(), 128u);
}

TEST(DecodeSearchValues, ErasedAndShortRecords) {
  ExpectSameAsTheFullDecode(DatabaseKind::kUsers, std::string(512, '\0'));
  ExpectSameAsTheFullDecode(DatabaseKind::kUsers, std::string(30, 'A'));  // a damaged, short record
  ExpectSameAsTheFullDecode(DatabaseKind::kBids, "");
}

TEST(DecodeSearchValues, AddressAndBidRecords) {
  std::string box(256, '\0');
  Place(box, 0, Padded("QB0XYZ.#BAY.DEU.EU.ABCDEFGHIJ", 40));
  Place(box, 147, Padded("[Header]", 61));
  Place(box, 208, Padded("BID123", 13));
  Place(box, 221, Padded("ALLE", 9));
  Place(box, 230, Padded("QA1BC", 7));
  ExpectSameAsTheFullDecode(DatabaseKind::kBoxes, box);
  ExpectSameAsTheFullDecode(DatabaseKind::kBids, Padded("ABC_123", 13) + Padded("TECHNIK", 21));
}

TEST(DecodeSearchValues, ListRows) {
  std::string mail(128, ' ');
  Place(mail, 0, "0012345<QA1BC >QB0XYZ R~      @QB0XYZ$BID_12345678# 31%!#");
  // The first part is 57 bytes; 5 + 15 + 1 + 48 + 2 more make the 128 of a list record.
  Place(mail, 57, "!$)|P" + std::string(15, '!') + "-" + Padded("(BIN) Titel", 48, ' ') + "\r\n");
  ExpectSameAsTheFullDecode(DatabaseKind::kUserMail, mail, 5, {2, false});
  SearchValues values;
  DecodeSearchValues(DatabaseKind::kUserMail, mail, 5, {2, false}, {}, values);
  EXPECT_EQ(values.fileNameText, "0012345");
  // Two board lines come before the mails, so row 5 is mail 3: 3 * 128 + 8 = 392.
  EXPECT_EQ(values.markWeight, 3 * 128 + 8);
  ExpectSameAsTheFullDecode(DatabaseKind::kInfoMail, mail, 2, {2, false});  // an entry row

  std::string link = Padded("17", 10) + Padded("REST", 20) + "\r\n";
  ExpectSameAsTheFullDecode(DatabaseKind::kTriggers, mail, 1, {0, true}, link);
}

}  // namespace
}  // namespace dk
