/*
 * Runs ClassifyCallsign over a table in which each row gives the input, the text expected after
 * the call and the shape number expected back. The call changes its argument in place, so the test
 * works on a copy and looks at that copy afterwards. Rows of shape 0 fit none of the four shapes,
 * yet their letters must come back in upper case as well.
 */
#include "text/callsign.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

struct CallCase {
  const char* text;
  const char* upper;
  int shape;
};

class ClassifyCallsignCases : public ::testing::TestWithParam<CallCase> {};

TEST_P(ClassifyCallsignCases, ShapeAndUpperCase) {
  std::string text = GetParam().text;
  // This call has to come first: it is what turns text into the upper case compared next.
  EXPECT_EQ(ClassifyCallsign(text), GetParam().shape) << GetParam().text;
  EXPECT_EQ(text, GetParam().upper);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ClassifyCallsignCases,
    ::testing::Values(CallCase{"qa1bcd", "QA1BCD", 1}, CallCase{"QA1BC", "QA1BC", 1},
                      CallCase{"QA1B", "QA1B", 0},  // too short for shape 1
                      CallCase{"Q12ABC", "Q12ABC", 2}, CallCase{"q12ab", "Q12AB", 2},
                      CallCase{"Q12A", "Q12A", 0}, CallCase{"Q1AB", "Q1AB", 3},
                      CallCase{"q1abcd", "Q1ABCD", 3}, CallCase{"Q1A", "Q1A", 0},
                      CallCase{"QAA123", "QAA123", 4}, CallCase{"QAA12", "QAA12", 0},
                      CallCase{"qaa1234", "QAA1234", 0}, CallCase{"1QA2BC", "1QA2BC", 0},
                      CallCase{"qa1bc-5", "QA1BC-5", 0},  // the suffix does not fit
                      CallCase{"QA1BCDE", "QA1BCDE", 0},  // 7 characters
                      CallCase{"QA1B2", "QA1B2", 0},      // digit where a letter belongs
                      CallCase{"QAA12B", "QAA12B", 0},    // letter where a digit belongs
                      CallCase{"Q-1AB", "Q-1AB", 0},
                      CallCase{"\x84"
                               "1abc",
                               "\x84"
                               "1ABC",
                               0},
                      CallCase{"QA", "QA", 0}, CallCase{"", "", 0}),
    [](const auto& info) {
      // GoogleTest wants unique names of letters, digits and underscores. The index keeps them
      // unique and gives the empty text a name too; "qa1bc-5", at index 13, becomes
      // Case13_qa1bcX5.
      std::string name = "Case" + std::to_string(info.index) + "_";
      for (char c : std::string(info.param.text))
        name +=
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : 'X';
      return name;
    });

}  // namespace
}  // namespace dk
