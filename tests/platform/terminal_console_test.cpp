/*
 * Runs TerminalConsole on one end of a pseudo terminal while the test reads and types at the
 * other. WriteAt changes only the stored picture; WaitKey sends the differences to the terminal,
 * so most tests write, type a key, wait for it and then look at the output. TERM and LC_ALL must
 * be set before Start, as they decide what the console can show. Environment, locale and signals
 * belong to the whole process, so the fixture restores the first two after each test.
 */
#include "platform/posix/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "support/key_print.h"

namespace dk {
namespace {

// The console on a pseudo terminal: the test plays the terminal on the master side, reading
// what the console writes and typing keys.
class TerminalConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{25, 80, 0, 0};
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    ::tcgetattr(slave_, &modesBefore_);
    UseTerminal("xterm-256color", "C.UTF-8");
  }
  void TearDown() override {
    // The console goes first, while the descriptor it was given is still open.
    console_.reset();
    if (master_ >= 0) ::close(master_);
    ::close(slave_);
    ::unsetenv("TERM");
    ::unsetenv("LC_ALL");
    // Taking LC_ALL out of the environment does not undo a locale already set in the process, and
    // later tests would inherit it.
    std::setlocale(LC_CTYPE, "C");
  }
  void UseTerminal(const char* term, const char* locale) {
    ::setenv("TERM", term, 1);
    ::setenv("LC_ALL", locale, 1);
  }
  void Start() {
    console_.emplace(slave_, slave_);
    ASSERT_TRUE(console_->Start());
    // Drops what the start itself wrote, so that the next Output holds only what the test causes.
    Output();
  }
  // Everything the console wrote since the last call.
  std::string Output() {
    // The master side does not block, so the loop ends as soon as nothing more is waiting.
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(master_, buffer, sizeof buffer)) > 0) out.append(buffer, n);
    return out;
  }
  void Type(std::string_view bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // Lets the console show its screen: a key is waiting, so WaitKey returns at once.
  std::string ShowScreen() {
    Type("k");
    EXPECT_EQ(console_->WaitKey(), Key::Char('k'));
    return Output();
  }
  void Resize(unsigned short rows, unsigned short cols) {
    winsize size{rows, cols, 0, 0};
    ::ioctl(master_, TIOCSWINSZ, &size);
    // The pseudo terminal is not the controlling terminal of the test, so a new size brings no
    // signal by itself. raise returns only after the handler has run, so the next read already
    // knows of the change.
    std::raise(SIGWINCH);
  }

  int master_ = -1;
  int slave_ = -1;
  termios modesBefore_{};
  std::optional<TerminalConsole> console_;
};

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

TEST_F(TerminalConsoleTest, RefusesATerminalThatCannotPlaceTheCursor) {
  UseTerminal("dumb", "C.UTF-8");
  // The fixture's Start asserts success, so the console is made by hand here.
  console_.emplace(slave_, slave_);
  EXPECT_FALSE(console_->Start());
  EXPECT_TRUE(console_->PollKey().empty());
  // With no terminal started, polling just reports no key, but waiting has to throw because no key
  // could ever end it.
  EXPECT_THROW(console_->WaitKey(), TerminalGone);
}

TEST_F(TerminalConsoleTest, DrawsOnlyWhenTheProgramReadsAKey) {
  Start();
  console_->WriteAt(2, 5, kGrey, kBlue, "Hallo");
  EXPECT_EQ(Output(), "");
  std::string shown = ShowScreen();
  EXPECT_TRUE(Contains(shown, "Hallo"));
}

TEST_F(TerminalConsoleTest, RedrawsOnlyTheCellsThatChanged) {
  Start();
  console_->WriteAt(2, 5, kGrey, kBlue, "Hallo Welt, hier ist die Mailbox");
  std::string first = ShowScreen();
  console_->WriteAt(2, 5, kGrey, kBlue, "J");
  std::string second = ShowScreen();
  EXPECT_TRUE(Contains(second, "J"));
  EXPECT_FALSE(Contains(second, "Welt"));
  // The limit leaves room for a cursor move, colour codes and the one cell where "H" turns into
  // "J", but not for the whole text again.
  EXPECT_LT(second.size(), 40u);
  console_->WriteAt(2, 5, kGrey, kBlue, "J");  // the same cell again: nothing new to show
  EXPECT_EQ(ShowScreen(), "");
}

TEST_F(TerminalConsoleTest, KeysTypedAheadDoNotCutTheScreenShort) {
  Start();
  ShowScreen();
  for (int row = 1; row <= 25; ++row)
    console_->WriteAt(row, 1, kGrey, kBlue, "Zeile " + std::to_string(row) + std::string(70, '.'));
  // The keys are waiting before anything is drawn. curses by default breaks off a refresh when
  // input is pending, which would leave the lower rows missing.
  Type("abc");
  EXPECT_EQ(console_->WaitKey(), Key::Char('a'));
  EXPECT_TRUE(Contains(Output(), "Zeile 25"));
}

TEST_F(TerminalConsoleTest, ShowsCodePage437AsUnicodeUnderUtf8) {
  Start();
  console_->WriteAt(1, 1, kRed, kBlack, "┌─┐ ≤≥ Löschen ▓"_cp);
  std::string shown = ShowScreen();
  EXPECT_TRUE(Contains(shown, "┌─┐ ≤≥ Löschen ▓"));
}

TEST_F(TerminalConsoleTest, ShowsNoUnicodeUnderAnAsciiLocale) {
  UseTerminal("xterm-256color", "C");
  Start();
  console_->WriteAt(1, 1, kRed, kBlack, "┌─┐Löschen"_cp);
  std::string shown = ShowScreen();
  // In the line-drawing set "l", "q" and "k" stand for the upper left corner, the horizontal line
  // and the upper right corner, so frames need no byte above 0x7F.
  EXPECT_TRUE(Contains(shown, "lqk")) << "frames from the line-drawing set";
  EXPECT_TRUE(Contains(shown, "Loschen"));
  EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](char c) { return (c & 0x80) == 0; }));
}

TEST_F(TerminalConsoleTest, BrightForegroundIsBoldOnAnEightColourTerminal) {
  UseTerminal("xterm", "C.UTF-8");
  Start();
  console_->WriteAt(1, 1, kLightRed, kBlack, "X");
  std::string shown = ShowScreen();
  // Bold may be sent alone or together with a reset, depending on the attributes before it, so
  // both forms count. The colour itself is then plain red, 31.
  EXPECT_TRUE(Contains(shown, "\x1b[0;1m") || Contains(shown, "\x1b[1m")) << shown;
  EXPECT_TRUE(Contains(shown, "\x1b[31m")) << shown;
}

TEST_F(TerminalConsoleTest, BrightForegroundIsABrightColourWhereThereAreMore) {
  Start();
  console_->WriteAt(1, 1, kLightRed, kBlack, "X");
  std::string shown = ShowScreen();
  // 91 is the code for bright red itself, so this terminal does not depend on bold for the
  // brightness.
  EXPECT_TRUE(Contains(shown, "\x1b[91m")) << shown;
}

TEST_F(TerminalConsoleTest, DecodesKeys) {
  Start();
  // Four keys in one go: F1, Home, "ä" as two UTF-8 bytes and the delete byte. They must be split
  // correctly, with "ä" coming out as the single code page 437 byte 0x84 and 0x7f as backspace.
  Type("\x1bOP\x1b[1~ä\x7f");
  EXPECT_EQ(console_->WaitKey(), Key::Extended(kScanF1));
  EXPECT_EQ(console_->WaitKey(), Key::Extended(kScanHome));
  EXPECT_EQ(console_->PollKey(), Key::Char('\x84'));
  EXPECT_EQ(console_->PollKey(), Key::Char(kBackspace));
}

TEST_F(TerminalConsoleTest, HangUpEndsEveryRead) {
  Start();
  ::close(master_);
  // Keeps TearDown from closing the descriptor a second time.
  master_ = -1;
  EXPECT_THROW(console_->WaitKey(), TerminalGone);
  // The hang-up lasts: a caller that catches the first exception and reads again must get it again
  // instead of waiting forever.
  EXPECT_THROW(console_->WaitKey(), TerminalGone);
  EXPECT_THROW(console_->PollKey(), TerminalGone);
}

TEST_F(TerminalConsoleTest, StopSignalEndsTheNextRead) {
  Start();
  // The console's handler has to take the signal, since its default action would end the test
  // program. The read that follows turns it into an exception carrying the signal's number.
  std::raise(SIGTERM);
  try {
    console_->WaitKey();
    ADD_FAILURE() << "WaitKey returned";
  } catch (const TerminalGone& gone) {
    EXPECT_EQ(gone.signal, SIGTERM);
  }
  console_->Stop();
}

TEST_F(TerminalConsoleTest, TooSmallWindowShowsANoticeAndComesBackWhole) {
  Start();
  console_->WriteAt(1, 1, kGrey, kBlue, "Titelzeile");
  console_->WriteAt(25, 1, kGrey, kBlue, "Zeile 25");
  std::string full = ShowScreen();
  EXPECT_TRUE(Contains(full, "Zeile 25"));
  Resize(10, 40);
  std::string small = ShowScreen();
  EXPECT_TRUE(Contains(small, "Fenster zu klein"));
  EXPECT_TRUE(Contains(small, "Titelzeile"));
  // Nothing is written again after the window grows back, so the full picture has to come from
  // what the console kept.
  Resize(25, 80);
  std::string whole = ShowScreen();
  EXPECT_TRUE(Contains(whole, "Titelzeile"));
  EXPECT_TRUE(Contains(whole, "Zeile 25"));
  EXPECT_FALSE(Contains(whole, "Fenster zu klein"));
}

TEST_F(TerminalConsoleTest, EightyByTwentyFourNeedsNoNotice) {
  Start();
  // The screen has 25 rows, so one of them does not fit into 24, and this is still accepted
  // without the notice.
  Resize(24, 80);
  EXPECT_FALSE(Contains(ShowScreen(), "Fenster zu klein"));
}

TEST_F(TerminalConsoleTest, StopGivesTheTerminalBack) {
  Start();
  ShowScreen();
  console_->Stop();
  std::string out = Output();
  EXPECT_TRUE(Contains(out, "\x1b[?1049l")) << "normal screen";
  EXPECT_TRUE(Contains(out, "\x1b[?25h")) << "cursor on";
  EXPECT_TRUE(Contains(out, "\x1b[?1l")) << "keypad off";
  termios after;
  ::tcgetattr(slave_, &after);
  EXPECT_EQ(after.c_lflag, modesBefore_.c_lflag);
  EXPECT_EQ(after.c_iflag, modesBefore_.c_iflag);
}

TEST_F(TerminalConsoleTest, ReleaseHandsTheTerminalOverAndReclaimRedrawsAll) {
  Start();
  console_->WriteAt(3, 3, kGrey, kBlack, "Vorher");
  ShowScreen();
  console_->ReleaseTerminal();
  std::string released = Output();
  EXPECT_TRUE(Contains(released, "\x1b[?1049l"));
  termios during;
  ::tcgetattr(slave_, &during);
  // The other program must find the line modes as they were before Start, or its input would
  // arrive without echo and line editing.
  EXPECT_EQ(during.c_lflag, modesBefore_.c_lflag);
  // This draws at once, without waiting for a key. "Vorher" had been shown before, so finding it
  // again proves a full redraw and not just the differences.
  console_->ReclaimTerminal();
  std::string reclaimed = Output();
  EXPECT_TRUE(Contains(reclaimed, "\x1b[?1049h"));
  EXPECT_TRUE(Contains(reclaimed, "Vorher"));
  termios after;
  ::tcgetattr(slave_, &after);
  // With these flags off, keys arrive without Enter, are not echoed, and Ctrl+C comes in as a key
  // instead of raising a signal.
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), 0u);
}

}  // namespace
}  // namespace dk
