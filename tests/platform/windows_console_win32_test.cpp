// The Windows console on the console the tests run in (Wine gives one to a program started
// without a terminal too): what it shows, the keys it reads, and the window given back.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/win32/windows_console.h"
#include "support/key_print.h"

namespace dk {
namespace {

HANDLE OpenConsoleHandle(const wchar_t* name) {
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// The characters and attributes of `count` cells of a row (from 0) of the active buffer.
std::vector<CHAR_INFO> ActiveCells(int row, int count) {
  HANDLE out = OpenConsoleHandle(L"CONOUT$");
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(count));
  CONSOLE_SCREEN_BUFFER_INFO info;
  ::GetConsoleScreenBufferInfo(out, &info);
  SMALL_RECT region{info.srWindow.Left, static_cast<SHORT>(info.srWindow.Top + row),
                    static_cast<SHORT>(info.srWindow.Left + count - 1),
                    static_cast<SHORT>(info.srWindow.Top + row)};
  ::ReadConsoleOutputW(out, cells.data(), COORD{static_cast<SHORT>(count), 1}, COORD{0, 0},
                       &region);
  ::CloseHandle(out);
  return cells;
}

std::wstring ActiveText(int row, int count) {
  std::wstring text;
  for (const CHAR_INFO& cell : ActiveCells(row, count)) text += cell.Char.UnicodeChar;
  return text;
}

void PutKeyEvent(WORD vk, wchar_t ch, bool down = true) {
  HANDLE in = OpenConsoleHandle(L"CONIN$");
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = vk;
  record.Event.KeyEvent.uChar.UnicodeChar = ch;
  DWORD written = 0;
  ::WriteConsoleInputW(in, &record, 1, &written);
  ::CloseHandle(in);
}

class WindowsConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HANDLE in = OpenConsoleHandle(L"CONIN$");
    DWORD mode = 0;
    const bool hasConsole = in != INVALID_HANDLE_VALUE && ::GetConsoleMode(in, &mode);
    if (in != INVALID_HANDLE_VALUE) ::CloseHandle(in);
    // Under Wine a program has a working console only in a terminal; the end-to-end tests
    // run these tests in tmux with DK_NEED_CONSOLE set.
    if (!hasConsole && std::getenv("DK_NEED_CONSOLE") != nullptr) FAIL() << "no console";
    if (!hasConsole) GTEST_SKIP() << "the tests run without a console";
    inputModeBefore_ = mode;
    // Something of the window's own on its first row, to see it come back.
    HANDLE out = OpenConsoleHandle(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info;
    ::GetConsoleScreenBufferInfo(out, &info);
    DWORD written = 0;
    ::WriteConsoleOutputCharacterW(out, L"BEFORE", 6, COORD{info.srWindow.Left, info.srWindow.Top},
                                   &written);
    ::CloseHandle(out);
  }

  DWORD inputModeBefore_ = 0;
};

TEST_F(WindowsConsoleTest, ShowsTheScreenInItsOwnBufferAndGivesTheWindowBack) {
  WindowsConsole console;
  ASSERT_TRUE(console.Start());
  console.WriteAt(1, 1, kGrey, kBlue, "Zelkor-Mailbox ä─▓"_cp);
  console.WriteAt(2, 5, kRed, kGreen, "Exit"_cp);
  EXPECT_TRUE(console.PollKey().empty());  // brings the window up to date

  EXPECT_EQ(ActiveText(0, 18), L"Zelkor-Mailbox ä─▓");
  EXPECT_EQ(ActiveCells(0, 1)[0].Attributes, 0x17);
  EXPECT_EQ(ActiveText(1, 8), L"    Exit");
  EXPECT_EQ(ActiveCells(1, 5)[4].Attributes, 0x24);
  EXPECT_EQ(ActiveCells(1, 1)[0].Attributes, 0x07);  // cleared grey on black

  // Only what changed goes out, and it shows.
  console.WriteAt(2, 6, kRed, kGreen, "X"_cp);
  EXPECT_TRUE(console.PollKey().empty());
  Sleep(20);  // a poll asks the console at most every 10 ms
  EXPECT_TRUE(console.PollKey().empty());
  EXPECT_EQ(ActiveText(1, 8), L"    EXit");

  console.Stop();
  EXPECT_EQ(ActiveText(0, 6), L"BEFORE");
  HANDLE in = OpenConsoleHandle(L"CONIN$");
  DWORD mode = 0;
  ::GetConsoleMode(in, &mode);
  ::CloseHandle(in);
  EXPECT_EQ(mode, inputModeBefore_);
}

TEST_F(WindowsConsoleTest, ReadsKeyEventsAsDosKeys) {
  WindowsConsole console;
  ASSERT_TRUE(console.Start());
  HANDLE in = OpenConsoleHandle(L"CONIN$");
  ::FlushConsoleInputBuffer(in);
  ::CloseHandle(in);
  PutKeyEvent(VK_F1, 0);
  PutKeyEvent(VK_F1, 0, false);
  PutKeyEvent(VK_UP, 0);
  PutKeyEvent('A', L'a');
  PutKeyEvent(VK_ESCAPE, 0);
  EXPECT_EQ(console.WaitKey(), Key::Extended(kScanF1));
  EXPECT_EQ(console.WaitKey(), Key::Extended(kScanUp));
  // Keys that came together wait their turn.
  EXPECT_EQ(console.PollKey(), Key::Char('a'));
  EXPECT_EQ(console.WaitKey(), Key::Char(kEsc));
  Sleep(20);
  EXPECT_TRUE(console.PollKey().empty());
  console.Stop();
}

// The wait for a key reads the console: events that are no keys (a window's focus, as the
// control handler writes one to wake it) come and go, and the wait goes on to the key.
TEST_F(WindowsConsoleTest, WaitKeyWaitsThroughOtherEventsForAKey) {
  WindowsConsole console;
  ASSERT_TRUE(console.Start());
  HANDLE in = OpenConsoleHandle(L"CONIN$");
  ::FlushConsoleInputBuffer(in);
  ::CloseHandle(in);
  std::thread later([] {
    ::Sleep(50);
    HANDLE in = OpenConsoleHandle(L"CONIN$");
    INPUT_RECORD focus{};
    focus.EventType = FOCUS_EVENT;
    focus.Event.FocusEvent.bSetFocus = TRUE;
    DWORD written = 0;
    ::WriteConsoleInputW(in, &focus, 1, &written);
    ::CloseHandle(in);
    ::Sleep(50);
    PutKeyEvent('X', L'x');
  });
  EXPECT_EQ(console.WaitKey(), Key::Char('x'));
  later.join();
  console.Stop();
}

TEST_F(WindowsConsoleTest, ReleasedForAnotherProgramAndTakenBack) {
  WindowsConsole console;
  ASSERT_TRUE(console.Start());
  console.WriteAt(1, 1, kGrey, kBlack, "TOOL"_cp);
  console.ReleaseTerminal();
  EXPECT_EQ(ActiveText(0, 6), L"BEFORE");
  console.ReclaimTerminal();
  EXPECT_EQ(ActiveText(0, 4), L"TOOL");
  console.Stop();
}

TEST_F(WindowsConsoleTest, CtrlBreakEndsTheToolInOrder) {
  WindowsConsole console;
  ASSERT_TRUE(console.Start());
  // Wine 8 cannot send control events to a console in a terminal; Windows can.
  if (!::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0)) GTEST_SKIP() << "no control events";
  try {
    console.WaitKey();
    ADD_FAILURE() << "WaitKey returned after Ctrl-Break";
  } catch (const TerminalGone& gone) {
    EXPECT_EQ(gone.signal, 2);  // main() makes it exit status 130
  }
  // Every later read says the same.
  EXPECT_THROW(console.PollKey(), TerminalGone);
  console.Stop();
  EXPECT_EQ(ActiveText(0, 6), L"BEFORE");
}

}  // namespace
}  // namespace dk
