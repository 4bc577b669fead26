/*
 * Feeds hand-made console events and cells to the translation code, so no real console is needed.
 * One table of events checks KeysFor, which turns an event into zero, one or several DOS keys. The
 * other tests check how ConsoleCellFor maps a code page 437 byte and its two colours to a console
 * cell, and how ChangedSpan finds the stretch of a row that differs between two such cell arrays.
 */
#include "platform/internal/windows_console_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_print.h"

namespace dk::windows_console {
namespace {

// Virtual key codes and control key states as wincon.h and winuser.h define them.
constexpr std::uint16_t kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B;
constexpr std::uint16_t kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24;
constexpr std::uint16_t kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;
constexpr std::uint16_t kVkInsert = 0x2D, kVkDelete = 0x2E, kVkF1 = 0x70, kVkF10 = 0x79;
constexpr std::uint16_t kVkF11 = 0x7A, kVkF12 = 0x7B, kVkShift = 0x10, kVkA = 0x41;
// A letter's virtual key is the ASCII code of its capital, whatever the shift state: kVkA comes
// with both u'a' and u'A' below, and only the character tells them apart.
constexpr std::uint16_t kVkNumpad7 = 0x67, kVkC = 0x43, kVkQ = 0x51;
// Home and Enter appear below both with and without kEnhanced and give the same key, so the flag
// must not change the result.
constexpr std::uint32_t kNumLock = 0x20, kEnhanced = 0x100;

// A key press with a repeat count of 1. A `ch` of 0 means the event carries no character, as for
// F1 or the arrows; releases and repeats are built as KeyEvent directly.
KeyEvent Down(std::uint16_t vk, char16_t ch = 0, std::uint32_t state = 0) {
  return KeyEvent{true, 1, vk, ch, state};
}

struct KeyCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  KeyEvent event;
  // Empty when the event must give no key; a repeat count of 3 expects the same key three times.
  std::vector<Key> keys;
};

class KeysForTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeysForTest, GivesTheDosKeys) {
  EXPECT_EQ(KeysFor(GetParam().event), GetParam().keys);
}

std::vector<Key> One(Key key) {
  return {key};
}

// Modifiers are what to watch here: Shift with a letter passes its character, but Shift with F1
// gives nothing. Left Alt with a letter gives nothing, while right Alt together with Ctrl passes
// the character. A release gives nothing unless it is Alt's and carries a character.
INSTANTIATE_TEST_SUITE_P(
    Events, KeysForTest,
    ::testing::Values(
        KeyCase{"F1", Down(kVkF1), One(Key::Extended(kScanF1))},
        KeyCase{"F10", Down(kVkF10), One(Key::Extended(kScanF10))},
        KeyCase{"Up", Down(kVkUp, 0, kEnhanced), One(Key::Extended(kScanUp))},
        KeyCase{"Down", Down(kVkDown), One(Key::Extended(kScanDown))},
        KeyCase{"Left", Down(kVkLeft), One(Key::Extended(kScanLeft))},
        KeyCase{"Right", Down(kVkRight), One(Key::Extended(kScanRight))},
        KeyCase{"Home", Down(kVkHome, 0, kEnhanced), One(Key::Extended(kScanHome))},
        KeyCase{"End", Down(kVkEnd), One(Key::Extended(kScanEnd))},
        KeyCase{"PageUp", Down(kVkPrior), One(Key::Extended(kScanPageUp))},
        KeyCase{"PageDown", Down(kVkNext), One(Key::Extended(kScanPageDown))},
        KeyCase{"Insert", Down(kVkInsert), One(Key::Extended(kScanInsert))},
        KeyCase{"Delete", Down(kVkDelete, 0, kEnhanced), One(Key::Extended(kScanDelete))},
        // The keypad with Num Lock off gives the cursor block's virtual keys.
        KeyCase{"KeypadHome", Down(kVkHome), One(Key::Extended(kScanHome))},
        KeyCase{"KeypadSevenWithNumLock", Down(kVkNumpad7, u'7', kNumLock), One(Key::Char('7'))},
        KeyCase{"Enter", Down(kVkReturn, u'\r'), One(Key::Char(kEnter))},
        KeyCase{"KeypadEnter", Down(kVkReturn, u'\r', kEnhanced), One(Key::Char(kEnter))},
        KeyCase{"Backspace", Down(kVkBack, u'\b'), One(Key::Char(kBackspace))},
        KeyCase{"Tab", Down(kVkTab, u'\t'), One(Key::Char('\t'))},
        KeyCase{"Esc", Down(kVkEscape, 0x1B), One(Key::Char(kEsc))},
        // Wine reports Esc with its virtual key only.
        KeyCase{"EscWithoutCharacter", Down(kVkEscape), One(Key::Char(kEsc))},
        KeyCase{"Letter", Down(kVkA, u'a'), One(Key::Char('a'))},
        KeyCase{"ShiftedLetter", Down(kVkA, u'A', kShift), One(Key::Char('A'))},
        KeyCase{"CtrlC", Down(kVkC, 3, kLeftCtrl), One(Key::Char(3))},
        KeyCase{"Umlaut", Down(0xDE, u'ä'), One(Key::Char('\x84'))},
        KeyCase{"SharpS", Down(0xDB, u'ß'), One(Key::Char('\xE1'))},
        KeyCase{"BoxCharacter", Down(0, u'─'), One(Key::Char('\xC4'))},
        // AltGr is Ctrl and right Alt: "@" on a German keyboard.
        KeyCase{"AltGrCharacter", Down(kVkQ, u'@', kRightAlt | kLeftCtrl), One(Key::Char('@'))},
        KeyCase{"NotInCodePage437", Down(0, u'€'), {}}, KeyCase{"Surrogate", Down(0, 0xD83D), {}},
        KeyCase{"AltLetter", Down(kVkA, u'a', kLeftAlt), {}}, KeyCase{"F11", Down(kVkF11), {}},
        KeyCase{"F12", Down(kVkF12), {}},
        KeyCase{"CtrlUp", Down(kVkUp, 0, kLeftCtrl | kEnhanced), {}},
        KeyCase{"ShiftF1", Down(kVkF1, 0, kShift), {}},
        KeyCase{"AltF4", Down(0x73, 0, kLeftAlt), {}},
        KeyCase{"ShiftAlone", Down(kVkShift, 0, kShift), {}},
        KeyCase{"Released", KeyEvent{false, 1, kVkA, u'a', 0}, {}},
        KeyCase{"ReleasedUp", KeyEvent{false, 1, kVkUp, 0, 0}, {}},
        // Alt and 1, 3, 2 on the keypad: the character comes when Alt is let go.
        KeyCase{"AltKeypadCharacter", KeyEvent{false, 1, kVirtualKeyAlt, u'ä', 0},
                One(Key::Char('\x84'))},
        KeyCase{"Repeated", KeyEvent{true, 3, kVkDown, 0, 0},
                std::vector<Key>(3, Key::Extended(kScanDown))},
        KeyCase{"RepeatedCharacter", KeyEvent{true, 2, kVkA, u'x', 0},
                std::vector<Key>(2, Key::Char('x'))}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The attribute holds the background in its high four bits and the foreground in the low four: red
// (4) on green (2) is 2 * 16 + 4 = 0x24.
TEST(ConsoleCellFor, GlyphOfTheByteAndDosColoursInTheAttribute) {
  EXPECT_EQ(ConsoleCellFor(Cell{'A', kGrey, kBlack}), (ConsoleCell{u'A', 0x07}));
  // Red on green, the highlighted menu item.
  EXPECT_EQ(ConsoleCellFor(Cell{'x', kRed, kGreen}), (ConsoleCell{u'x', 0x24}));
  // Grey on blue, the header; white on red, the too-small notice.
  EXPECT_EQ(ConsoleCellFor(Cell{0xC4, kGrey, kBlue}), (ConsoleCell{u'─', 0x17}));
  EXPECT_EQ(ConsoleCellFor(Cell{0x84, kWhite, kRed}), (ConsoleCell{u'ä', 0x4F}));
  // A bright foreground fits the low four bits too: light cyan is 11, magenta 5, so 5 * 16 + 11 =
  // 0x5B.
  EXPECT_EQ(ConsoleCellFor(Cell{0xB2, kLightCyan, kMagenta}), (ConsoleCell{u'▓', 0x5B}));
  // The PC's glyphs for control bytes; NUL shows as a blank.
  EXPECT_EQ(ConsoleCellFor(Cell{0x00, kGrey, kBlack}).ch, u' ');
  EXPECT_EQ(ConsoleCellFor(Cell{0x01, kGrey, kBlack}).ch, u'☺');
  EXPECT_EQ(ConsoleCellFor(Cell{0xF3, kGrey, kBlack}).ch, u'≤');
}

TEST(ChangedSpan, FromTheFirstToTheLastDifferentCell) {
  // Both rows start out value-initialized and so equal, which must give no span at all.
  std::vector<ConsoleCell> shown(80), wanted(80);
  EXPECT_FALSE(ChangedSpan(shown.data(), wanted.data(), 80));
  wanted[79].ch = u'x';
  // ASSERT, not EXPECT: the lines below dereference the result, which needs a span to be there.
  ASSERT_TRUE(ChangedSpan(shown.data(), wanted.data(), 80));
  EXPECT_EQ(ChangedSpan(shown.data(), wanted.data(), 80)->first, 79);
  EXPECT_EQ(ChangedSpan(shown.data(), wanted.data(), 80)->last, 79);
  wanted[3].attributes = 0x24;  // a colour alone counts as a change
  // The span is one stretch with both ends included: 3 to 79 covers 77 cells, though only two of
  // them differ.
  EXPECT_EQ(ChangedSpan(shown.data(), wanted.data(), 80)->first, 3);
  EXPECT_EQ(ChangedSpan(shown.data(), wanted.data(), 80)->last, 79);
  // Cells past `count` are not looked at.
  EXPECT_EQ(ChangedSpan(shown.data(), wanted.data(), 50)->last, 3);
  // With a count of 1 only cell 0 is compared, so this change is the smallest span there can be,
  // from 0 to 0.
  wanted[0].ch = u'y';
  EXPECT_EQ(ChangedSpan(shown.data(), wanted.data(), 1)->first, 0);
}

}  // namespace
}  // namespace dk::windows_console
