#include "check/mail_file_check.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

TEST(MailFileCheck, HeaderWordsAsBothWritersWriteThem) {
  HeaderWords words;
  // The import's header line, and the one a board save writes.
  ASSERT_TRUE(ReadHeaderWords("QA1ABC < QA2DEF @QA0BOX.#NRW.DEU.EU $1000001QA0BO #0   %!#", words));
  EXPECT_EQ(words.sender, "QA2DEF");
  EXPECT_EQ(words.bid, "1000001QA0BO");
  ASSERT_TRUE(ReadHeaderWords("QA1ABC <  ~~ @QA0BOX                   $ #31  %!#", words));
  EXPECT_EQ(words.sender, "");
  EXPECT_EQ(words.bid, "");
  EXPECT_FALSE(ReadHeaderWords("Hallo $1000001QA0BO", words));
}

}  // namespace
}  // namespace dk
