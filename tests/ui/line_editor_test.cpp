#include "ui/line_editor.h"

#include <gtest/gtest.h>

#include "platform/virtual_console.h"

namespace dk {
namespace {

class LineEditorTest : public ::testing::Test {
 protected:
  std::string Edit(std::string text, int width = 10) {
    LineEditor(con, 5, 21, width, text);
    return text;
  }
  VirtualConsole con;
  const Screen& screen() const { return con.screen(); }
};

TEST_F(LineEditorTest, TypingOverwritesAndEnterTrims) {
  con.Type("ab");
  con.Press(kEnter);
  EXPECT_EQ(Edit("xyz"), "abz");
  // The field shows the result in grey on black, padded to its width.
  EXPECT_EQ(screen().Text(21, 5, 10), "abz       ");
  EXPECT_EQ(screen().At(21, 5).bg, kBlack);
  EXPECT_EQ(screen().fg(), kGrey);
}

TEST_F(LineEditorTest, FieldAndCursorColours) {
  con.PressScan(kScanRight);
  EXPECT_THROW(Edit("abc"), ScriptUsedUp);
  EXPECT_EQ(screen().Text(21, 5, 10), "abc       ");
  EXPECT_EQ(screen().At(21, 5), (Cell{'a', kBlack, kRed}));
  EXPECT_EQ(screen().At(21, 6), (Cell{'b', kBlack, kCyan}));  // overwrite cursor

  VirtualConsole insertCon;
  insertCon.PressScan(kScanInsert);
  std::string t = "abc";
  EXPECT_THROW(LineEditor(insertCon, 5, 21, 10, t), ScriptUsedUp);
  EXPECT_EQ(insertCon.screen().At(21, 5), (Cell{'a', kBlack, kMagenta}));
}

// A value longer than its field (a 40-character password in a 39-cell field) comes back
// whole unless the sysop typed into it: only the first cells could be shown and edited.
TEST_F(LineEditorTest, ValueLongerThanTheFieldComesBackWholeUntilTyped) {
  const std::string password(40, 'p');
  const std::string address = "DB0ABC.#NRW.DEU.EU.XYZ123456";  // 28 characters
  struct Case {
    std::string_view keys;
    std::string entry;
    int width;
    std::string result;
  } cases[] = {
      {"\x1b", password, 39, password},
      {"\r", password, 39, password},
      {"zz\x1b", password, 39, password},
      {"\x1b", address, 24, address},
      {"\r", address, 24, address},
      {"X\r", address, 24, "XB0ABC.#NRW.DEU.EU.XYZ12"},
      {"\x08\r", "ABCDEFGHIJKLMNO", 14, "ABCDEFGHIJKLMNO"},  // Backspace at 1 types nothing
  };
  for (const Case& c : cases) {
    VirtualConsole keys;
    keys.Type(c.keys);
    std::string text = c.entry;
    LineEditor(keys, 5, 21, c.width, text);
    EXPECT_EQ(text, c.result) << c.entry << " " << c.width;
  }
}

TEST_F(LineEditorTest, TypingIntoALongValueGivesTheField) {
  con.PressScan(kScanEnd);
  con.PressScan(kScanDelete);
  con.Press(kEnter);
  EXPECT_EQ(Edit("ABCDEFGHIJKLMNO", 14), "ABCDEFGHIJKLM");
}

// Keys in one burst (a paste, a slow SSH link) are all waiting when the editor starts: the
// first of them is typed like the rest.
TEST_F(LineEditorTest, KeysWaitingWhenTheEditorStartsAreAllTyped) {
  for (char c : std::string_view("QR7ABC")) con.PressPending(c);
  con.PressPending(kEnter);
  EXPECT_EQ(Edit("", 6), "QR7ABC");
  EXPECT_EQ(screen().Text(21, 5, 6), "QR7ABC");

  con.PressPending('x');
  con.Press('y');
  con.Press(kEnter);
  EXPECT_EQ(Edit(""), "xy");
}

TEST_F(LineEditorTest, PendingEnterOrEscEndsAtOnce) {
  con.PressPending(kEnter);
  EXPECT_EQ(Edit("  word  "), "word");
  con.PressPending(kEsc);
  EXPECT_EQ(Edit("  word  "), "  word  ");
}

TEST_F(LineEditorTest, BackspaceAndDelete) {
  con.Press(kBackspace);  // at position 1: nothing
  con.PressScan(kScanRight);
  con.PressScan(kScanRight);
  con.Press(kBackspace);  // deletes "b"
  con.Press(kEnter);
  EXPECT_EQ(Edit("abcd"), "acd");

  con.PressScan(kScanEnd);
  con.PressScan(kScanDelete);  // the last character becomes a blank
  con.Press(kEnter);
  EXPECT_EQ(Edit("abcdefghij"), "abcdefghi");

  con.PressScan(kScanDelete);
  con.Press(kEnter);
  EXPECT_EQ(Edit("abc"), "bc");
}

TEST_F(LineEditorTest, InsertModePushesLastCharacterOut) {
  con.PressScan(kScanInsert);
  con.Press('X');
  con.Press(kEnter);
  EXPECT_EQ(Edit("abcde", 5), "Xabcd");
}

TEST_F(LineEditorTest, TypingAtTheEndOverwritesTheLastCellAgain) {
  con.PressScan(kScanEnd);
  con.Type("123");
  con.Press(kEnter);
  EXPECT_EQ(Edit("abc", 4), "abc3");
}

TEST_F(LineEditorTest, HomeAndEnd) {
  con.PressScan(kScanEnd);
  con.PressScan(kScanHome);
  con.Press('Z');
  con.Press(kEnter);
  EXPECT_EQ(Edit("abc"), "Zbc");
}

TEST_F(LineEditorTest, AllBlanksGiveEmpty) {
  con.Press(kEnter);
  EXPECT_EQ(Edit("     "), "");
}

TEST_F(LineEditorTest, ControlCharactersAreTyped) {
  con.Press('\t');
  con.Press(static_cast<char>(0x84));  // a-umlaut
  con.Press(kEnter);
  EXPECT_EQ(Edit(""), "\t\x84");
}

TEST_F(LineEditorTest, OtherExtendedKeysAreIgnored) {
  con.PressScan(kScanF1);
  con.PressScan(kScanUp);
  con.PressScan(kScanPageDown);
  con.Press('q');
  con.Press(kEnter);
  EXPECT_EQ(Edit("abc"), "qbc");
}

}  // namespace
}  // namespace dk
