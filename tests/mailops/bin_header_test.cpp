/*
 * Checks the 80-byte #BIN# record that MakeBinRecord builds and how FindBinBody gets the name and
 * the data offset back out of a mail.
 */
#include "mailops/bin_header.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

TEST(BinHeader, RecordOfAShortName) {
  EXPECT_EQ(MakeBinRecord(1000, "A.ZIP"), "#BIN#1000#A.ZIP\n" + std::string(64, '\0'));
}

TEST(BinHeader, LongNameLosesItsFront) {
  // 3 + 70 + 6 = 79 characters, 14 more than the 65 that fit, so the drive and the first d's go.
  const std::string name = "C:\\" + std::string(70, 'd') + "\\A.ZIP";
  const std::string record = MakeBinRecord(2097152, name);
  ASSERT_EQ(record.size(), 80u);
  EXPECT_TRUE(record.starts_with("#BIN#2097152#"));
  // 80 bytes less "#BIN#2097152#", the LF and one NUL leave 65 for the name.
  EXPECT_EQ(record.substr(13, 65), name.substr(name.size() - 65));
  EXPECT_EQ(record.substr(78), std::string("\n\0", 2));
}

TEST(BinHeader, FindsTheDataAfterTheNuls) {
  using namespace std::string_literals;
  const std::string mail = "head\r\n\r\n#BIN#3#C:\\X\\A#B.ZIP\n\0\0\0abc"s;
  const auto body = FindBinBody(mail);
  ASSERT_TRUE(body.has_value());
  // A # inside the name cuts it too, so "A#" goes along with the path.
  EXPECT_EQ(body->name, "B.ZIP");
  EXPECT_EQ(mail.substr(body->dataOffset), "abc");
}

TEST(BinHeader, LineEndedWithCrLfKeepsThePlainName) {
  using namespace std::string_literals;
  const auto body = FindBinBody("head\r\n\r\n#BIN#3#A.ZIP\r\n\0abc"s);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->name, "A.ZIP");
}

TEST(BinHeader, DamagedRecords) {
  EXPECT_FALSE(FindBinBody("head\r\n\r\nabc").has_value());
  EXPECT_FALSE(FindBinBody("#BIN#3#A.ZIP").has_value());              // no LF
  EXPECT_FALSE(FindBinBody("#BIN#3#A.ZIP\nabc").has_value());         // no NUL
  const auto empty = FindBinBody(std::string("#BIN#0#A\n\0\0", 11));  // data all gone
  ASSERT_TRUE(empty.has_value());
  // Offset 11 is the mail's length: a record without data gives an empty rest, not a missing body.
  EXPECT_EQ(empty->dataOffset, 11u);
}

}  // namespace
}  // namespace dk
