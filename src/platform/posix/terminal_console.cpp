/*
 * Shows the character screen through curses and reads keys from the same terminal. Start takes the
 * terminal over and Stop gives it back; ReleaseTerminal and ReclaimTerminal do so for the time
 * another program runs, which released_ records. Asking for a key also handles pending signals and
 * draws what has changed, so a caller that keeps asking needs no drawing call of its own. Render
 * compares the screen with shown_, the cells last drawn, unless redrawAll_ is set. Once the
 * terminal is lost, gone_ keeps Stop from drawing on it.
 */
#include "platform/posix/terminal_console.h"

#define NCURSES_NOMACROS
#include <fcntl.h>
#include <langinfo.h>
#include <ncurses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/cp437.h"
#include "platform/posix/stderr_hold.h"
#include "platform/posix/terminal_colors.h"
#include "platform/posix/terminal_signals.h"

namespace dk {

namespace {

// How often a key check inside a long loop really asks the terminal.
constexpr std::int64_t kPollIntervalMs = 10;
constexpr std::string_view kTooSmallNotice = "Fenster zu klein - mindestens 80 x 24"_cp;
// Row 25 carries nothing a sysop needs: 80 x 24 is enough.
constexpr int kRowsNeeded = 24;

// The exit handler takes no argument and finds the console here; null means there is nothing to
// stop.
TerminalConsole* activeConsole = nullptr;

// Monotonic, so setting the system clock does not disturb the poll interval; the coarse clock is
// cheap to read and exact enough for steps of 10 ms.
std::int64_t CoarseMilliseconds() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return std::int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

bool LocaleIsUtf8() {
  return std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
}

std::string TerminfoString(const char* capability) {
  char* value = ::tigetstr(const_cast<char*>(capability));
  // Null means the terminal lacks the capability, -1 that the name is not a string capability.
  // Both become the empty string.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

// The bytes that give the terminal back in a hurry, padding ("$<5>") left out.
std::string EmergencyRestoreBytes() {
  std::string bytes;
  for (const char* capability : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    std::string value = TerminfoString(capability);
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value.compare(i, 2, "$<") == 0) {
        std::size_t end = value.find('>', i);
        // i moves to the closing bracket and the loop steps past it: "a$<5>b" gives "ab". A "$<"
        // that is never closed is kept as ordinary text.
        if (end != std::string::npos) {
          i = end;
          continue;
        }
      }
      bytes += value[i];
    }
  }
  return bytes;
}

void StopActiveConsoleAtExit() {
  if (activeConsole) activeConsole->Stop();
}

}  // namespace

TerminalConsole::~TerminalConsole() {
  Stop();
}

bool TerminalConsole::Start() {
  if (started_) return true;
  // Must come before curses starts, as curses and the glyph choice go by the character set of the
  // locale.
  std::setlocale(LC_CTYPE, "");
  termios shellModes;
  // The modes are read before curses changes them, so the emergency restore gets those of the
  // shell.
  if (!::isatty(inFd_) || !::isatty(outFd_) || ::tcgetattr(outFd_, &shellModes) != 0) return false;
  if (!OpenCurses()) return false;
  ::raw();
  ::noecho();
  ::nonl();
  ::keypad(stdscr, TRUE);
  ::leaveok(stdscr, TRUE);
  ::curs_set(0);
  // curses would break off a screen update when keys are waiting; the update is not
  // repeated, as the buffer has not changed since.
  ::typeahead(-1);
  SetUpColorsAndGlyphs();
  // The decoder and the restore bytes need terminfo, which is loaded once OpenCurses has
  // succeeded. The bytes are put together now because a signal handler could not safely look them
  // up.
  reader_.emplace(inFd_, MakeDecoder(), EscapeDelayFromEnvironment());
  terminal_signals::SetEmergencyRestore(outFd_, shellModes, EmergencyRestoreBytes());
  HoldStderr();

  static bool atExitRegistered = false;
  // Registered once for the process, however often a console is started; a failed registration is
  // tried again at the next Start.
  if (!atExitRegistered) atExitRegistered = std::atexit(StopActiveConsoleAtExit) == 0;
  activeConsole = this;
  started_ = true;
  released_ = gone_ = false;
  redrawAll_ = true;
  nextPollCheckMs_ = 0;
  return true;
}

bool TerminalConsole::OpenCurses() {
  // Copies for curses that a program started meanwhile does not inherit.
  out_ = ::fdopen(::fcntl(outFd_, F_DUPFD_CLOEXEC, 0), "w");
  in_ = ::fdopen(::fcntl(inFd_, F_DUPFD_CLOEXEC, 0), "r");
  terminal_signals::Install();
  terminal_ = out_ && in_ ? ::newterm(nullptr, out_, in_) : nullptr;
  // CloseCurses copes with a half-finished start: it skips whichever of the screen and the two
  // streams is null.
  if (terminal_ == nullptr) {
    CloseCurses();
    return false;
  }
  ::set_term(terminal_);
  // A terminal that cannot place the cursor (TERM=dumb) cannot show a screen.
  if (TerminfoString("cup").empty()) {
    ::endwin();
    CloseCurses();
    return false;
  }
  return true;
}

void TerminalConsole::CloseCurses() {
  // The screen goes before the streams, since curses still refers to them. Where a screen was
  // running, endwin must already have been called.
  if (terminal_ != nullptr) ::delscreen(terminal_);
  terminal_ = nullptr;
  if (out_) std::fclose(out_);
  if (in_) std::fclose(in_);
  out_ = in_ = nullptr;
  terminal_signals::Uninstall();
}

void TerminalConsole::SetUpColorsAndGlyphs() {
  colors_ = 0;
  pairs_.fill(0);
  // Pair 0 is the terminal's default and cannot be set up like the others, so 0 is free to mark a
  // combination without a pair.
  nextPair_ = 1;
  // COLORS has its value only after start_color.
  if (::has_colors() && ::start_color() == OK) colors_ = COLORS;
  for (int byte = 0; byte < 256; ++byte)
    glyphs_[byte] = GlyphFor(static_cast<std::uint8_t>(byte), CurrentLocaleHas);
}

KeyDecoder TerminalConsole::MakeDecoder() const {
  KeyDecoder decoder;
  if (!LocaleIsUtf8()) {
    std::array<char32_t, 128> high{};
    for (int b = 128; b < 256; ++b) {
      // In a single-byte locale btowc tells which character a byte from 128 to 255 stands for; 0
      // marks a byte that is no character.
      std::wint_t wide = std::btowc(b);
      high[b - 128] = wide == WEOF ? 0 : static_cast<char32_t>(wide);
    }
    decoder.UseSingleByteCharset(high);
  }
  for (const TerminfoKey& k : kTerminfoKeys)
    decoder.AddSequence(TerminfoString(k.capability), k.key);
  return decoder;
}

void TerminalConsole::Stop() {
  if (!started_) return;
  // While released, the terminal has already been given back by endwin, and just the cleanup
  // remains.
  if (!released_) {
    if (!gone_) Render();
    ::keypad(stdscr, FALSE);
    ::curs_set(1);
    ::endwin();
  }
  reader_.reset();
  CloseCurses();
  // Comes after endwin, so the held text appears on the restored terminal and is not wiped out
  // with the screen.
  ReleaseStderr();
  activeConsole = nullptr;
  started_ = false;
}

void TerminalConsole::CheckSignals() {
  if (int sig = terminal_signals::StopSignal()) {
    // Set before the throw, as the unwinding may reach Stop.
    gone_ = true;
    throw TerminalGone(sig);
  }
  if (terminal_signals::TakeResize()) ApplyWindowSize();
}

template <typename Read>
Key TerminalConsole::ReadKey(Read read) {
  try {
    return read();
  } catch (const TerminalGone&) {
    // The reader can find the terminal gone by itself, without a signal; Stop must know of that
    // case too.
    gone_ = true;
    throw;
  }
}

Key TerminalConsole::PollKey() {
  if (!started_ || released_) return Key();
  CheckSignals();
  // Keys already read are handed out without delay. Otherwise the terminal is asked, and the
  // screen drawn, at most once per interval: after a check at 100 ms, a call at 103 returns an
  // empty key and one at 110 asks again.
  if (!reader_->HasBufferedInput()) {
    const std::int64_t now = CoarseMilliseconds();
    if (now < nextPollCheckMs_) return Key();
    nextPollCheckMs_ = now + kPollIntervalMs;
  }
  Render();
  return ReadKey([this] { return reader_->Poll(); });
}

Key TerminalConsole::WaitKey() {
  // No key can come without a terminal, so waiting would not end; an empty key would break the
  // promise that this call returns a real one.
  if (!started_ || released_) throw TerminalGone(0);
  for (;;) {
    CheckSignals();
    Render();
    Key key = ReadKey([this] { return reader_->Wait(terminal_signals::WakeFd()); });
    if (!key.empty()) {
      // Lets the next PollKey ask the terminal at once, whatever is left of the interval.
      nextPollCheckMs_ = 0;
      return key;
    }
    // No key came, so something else ended the wait. The wake descriptor is emptied before the
    // loop checks the signals again; left full, it would end the next wait at once.
    terminal_signals::Drain();
  }
}

void TerminalConsole::ReleaseTerminal() {
  if (!started_ || released_) return;
  // Draws the latest state first, as Render does nothing once released_ is set.
  Render();
  ::keypad(stdscr, FALSE);
  ::curs_set(1);
  ::endwin();
  terminal_signals::SetReleased(true);
  PauseStderrHold();
  released_ = true;
}

void TerminalConsole::ReclaimTerminal() {
  if (!started_ || !released_) return;
  // Held back again before the first drawing, so that stray output cannot land on the new picture.
  HoldStderr();
  terminal_signals::SetReleased(false);
  released_ = false;
  ::keypad(stdscr, TRUE);
  ::curs_set(0);
  // The other program has overwritten the screen, and the window may have changed its size
  // meanwhile; this takes over the size and asks for a full redraw.
  ApplyWindowSize();
  Render();
}

void TerminalConsole::ApplyWindowSize() {
  winsize size;
  if (::ioctl(outFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    ::resizeterm(size.ws_row, size.ws_col);
  ::clearok(curscr, TRUE);
  redrawAll_ = true;
}

void TerminalConsole::Render() {
  if (!started_ || released_) return;
  // An unchanged version means no cell needs comparing, which keeps frequent calls cheap.
  if (!redrawAll_ && shownVersion_ == screen().version()) return;
  const int rows = LINES, cols = COLS;
  const bool tooSmall = rows < kRowsNeeded || cols < Screen::kCols;
  // In a window of 20 rows the notice takes the last one, row 19; in a tall but narrow one it goes
  // just below the screen's own rows.
  const int noticeRow = tooSmall ? std::min(rows - 1, Screen::kRows) : -1;
  if (redrawAll_) {
    ::bkgdset(' ' | (colors_ ? COLOR_PAIR(PairFor(CursesColor(kGrey), CursesColor(kBlack))) : 0));
    ::erase();
  }
  for (int r = 0; r < std::min(rows, Screen::kRows); ++r) {
    // The row belongs to the notice, which is drawn on a full redraw and would otherwise be
    // overwritten by later changes.
    if (r == noticeRow) continue;
    for (int c = 0; c < std::min(cols, Screen::kCols); ++c) {
      // The screen counts rows and columns from 1, curses from 0.
      const Cell& cell = screen().At(r + 1, c + 1);
      Cell& shown = shown_[r * Screen::kCols + c];
      if (!redrawAll_ && shown == cell) continue;
      DrawCell(r, c, cell);
      shown = cell;
    }
  }
  if (redrawAll_ && noticeRow >= 0) DrawTooSmallNotice(noticeRow, cols);
  ::refresh();
  redrawAll_ = false;
  // Stored after the drawing, so the next call compares with what is really shown.
  shownVersion_ = screen().version();
}

void TerminalConsole::DrawCell(int row, int col, const Cell& cell) {
  const TerminalGlyph& glyph = glyphs_[cell.ch];
  const TerminalColors colors = ColorsFor(cell.fg, cell.bg, colors_);
  attr_t attrs = A_NORMAL;
  if (colors.bold) attrs |= A_BOLD;
  if (colors.reverse) attrs |= A_REVERSE;
  if (glyph.lineDrawing) attrs |= A_ALTCHARSET;
  const short pair = colors_ ? PairFor(colors.fg, colors.bg) : 0;
  const wchar_t text[2] = {static_cast<wchar_t>(glyph.ch), L'\0'};
  cchar_t wide;
  ::setcchar(&wide, text, attrs, pair, nullptr);
  // The bottom right corner cannot be written without scrolling; curses still places it.
  ::mvadd_wch(row, col, &wide);
}

void TerminalConsole::DrawTooSmallNotice(int row, int width) {
  for (int c = 0; c < width; ++c) {
    // Behind the text the row is filled with blanks, so the coloured bar spans the full width.
    const auto ch = static_cast<std::size_t>(c) < kTooSmallNotice.size()
                        ? static_cast<std::uint8_t>(kTooSmallNotice[c])
                        : std::uint8_t{' '};
    DrawCell(row, c, Cell{ch, kWhite, kRed});
  }
}

short TerminalConsole::PairFor(short fg, short bg) {
  // Eight backgrounds for each foreground: foreground 9 on background 4 is entry 76. A pair is set
  // up at its first use and kept until the colours are set up anew.
  short& pair = pairs_[fg * 8 + bg];
  if (pair != 0) return pair;
  if (nextPair_ < COLOR_PAIRS && ::init_pair(static_cast<short>(nextPair_), fg, bg) == OK) {
    pair = static_cast<short>(nextPair_++);
    return pair;
  }
  // Out of pairs: at least the background stays right.
  for (int f = 0; f < 16; ++f)
    if (pairs_[f * 8 + bg] != 0) return pairs_[f * 8 + bg];
  // With no pair of this background either, the terminal's default colours have to do.
  return 0;
}

}  // namespace dk
