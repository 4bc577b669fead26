#include "platform/win32/windows_console.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/exit_cleanup.h"
#include "platform/win32/windows_support.h"
#include "platform/working_files.h"

namespace dk {

namespace wc = windows_console;

namespace {

// How often a key check inside a long loop really asks the console.
constexpr ULONGLONG kPollIntervalMs = 10;
constexpr std::string_view kTooSmallNotice = "Fenster zu klein - mindestens 80 x 24"_cp;
// Row 25 carries nothing a sysop needs: 80 x 24 is enough.
constexpr int kRowsNeeded = 24;
constexpr DWORD kToolInputMode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
constexpr WORD kGreyOnBlack = 0x07;

// The exit statuses a shell gives a program stopped so (128 + the number): Ctrl-Break
// stands for SIGINT, the closing of the window for SIGHUP.
constexpr int kBreakSignal = 2;
constexpr int kCloseSignal = 1;
// When the window closes, a program that does not read a key within this time is ended by
// the handler.
constexpr DWORD kOrderlyEndMs = 1000;

// What the control handler, which runs on a thread of its own, needs.
std::atomic<int> stopSignal{0};
std::atomic<bool> released{false};
HANDLE restoreInput = nullptr;
HANDLE restoreBuffer = nullptr;
DWORD restoreInputMode = 0;

WindowsConsole* activeConsole = nullptr;

// The key wait reads the console's input: an event of no meaning for the tool ends it, so
// that it sees the stop.
void WakeTheKeyWait() {
  INPUT_RECORD wake{};
  wake.EventType = FOCUS_EVENT;
  wake.Event.FocusEvent.bSetFocus = TRUE;
  DWORD written = 0;
  if (restoreInput) ::WriteConsoleInputW(restoreInput, &wake, 1, &written);
}

void RestoreInAHurry() {
  if (restoreBuffer) ::SetConsoleActiveScreenBuffer(restoreBuffer);
  if (restoreInput) ::SetConsoleMode(restoreInput, restoreInputMode);
}

BOOL WINAPI OnControl(DWORD type) {
  if (type == CTRL_C_EVENT) return TRUE;  // a key for the tool, or for the program it started
  const bool isBreak = type == CTRL_BREAK_EVENT;
  // While another program has the console, Ctrl-Break is meant for that program.
  if (isBreak && released) return TRUE;
  const int signal = isBreak ? kBreakSignal : kCloseSignal;
  int none = 0;
  stopSignal.compare_exchange_strong(none, signal);
  WakeTheKeyWait();
  // The program ends in order at its next key check. After Ctrl-Break it goes on until
  // then; when the window closes, the system ends the process as soon as this returns, so
  // the program gets its time here, and its end ends this thread too.
  if (isBreak) return TRUE;
  ::Sleep(kOrderlyEndMs);
  RestoreInAHurry();
  DeleteWorkingFiles();
  ::ExitProcess(128 + signal);
}

// A crash gives the window back before the process ends as the crash would.
LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  RestoreInAHurry();
  return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int) {
  RestoreInAHurry();
  std::signal(SIGABRT, SIG_DFL);
  std::raise(SIGABRT);
}

void StopActiveConsoleAtExit() {
  if (activeConsole) activeConsole->Stop();
}

HANDLE OpenConsole(const wchar_t* name) {
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

void CloseIfOpen(void*& handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

WindowsConsole::~WindowsConsole() {
  Stop();
}

bool WindowsConsole::Start() {
  if (started_) return true;
  input_ = OpenConsole(L"CONIN$");
  original_ = OpenConsole(L"CONOUT$");
  DWORD mode = 0;
  if (input_ == INVALID_HANDLE_VALUE || original_ == INVALID_HANDLE_VALUE ||
      !::GetConsoleMode(input_, &mode)) {
    CloseIfOpen(input_);
    CloseIfOpen(original_);
    return false;
  }
  originalInputMode_ = mode;
  buffer_ =
      ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (buffer_ == INVALID_HANDLE_VALUE || !::SetConsoleActiveScreenBuffer(buffer_)) {
    CloseIfOpen(buffer_);
    CloseIfOpen(input_);
    CloseIfOpen(original_);
    return false;
  }
  CONSOLE_CURSOR_INFO hidden{25, FALSE};
  ::SetConsoleCursorInfo(buffer_, &hidden);
  ::SetConsoleMode(input_, kToolInputMode);

  restoreInput = input_;
  restoreBuffer = original_;
  restoreInputMode = originalInputMode_;
  stopSignal = 0;
  released = false;
  ::SetConsoleCtrlHandler(OnControl, TRUE);
  static bool crashHandlersSet = false;
  if (!crashHandlersSet) {
    ::SetUnhandledExceptionFilter(OnCrash);
    std::signal(SIGABRT, OnAbort);
    crashHandlersSet = true;
  }

  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(StopActiveConsoleAtExit) == 0;
  activeConsole = this;
  started_ = true;
  released_ = false;
  keys_.clear();
  nextPollCheckMs_ = 0;
  ApplyWindowSize();
  return true;
}

void WindowsConsole::Stop() {
  if (!started_) return;
  ::SetConsoleActiveScreenBuffer(original_);
  ::SetConsoleMode(input_, originalInputMode_);
  ::SetConsoleCtrlHandler(OnControl, FALSE);
  restoreInput = restoreBuffer = nullptr;
  CloseIfOpen(buffer_);
  CloseIfOpen(input_);
  CloseIfOpen(original_);
  activeConsole = nullptr;
  started_ = false;
}

void WindowsConsole::CheckStop() {
  if (int signal = stopSignal.load()) throw TerminalGone(signal);
}

Key WindowsConsole::PollKey() {
  if (!started_ || released_) return Key();
  CheckStop();
  if (keys_.empty()) {
    const ULONGLONG now = ::GetTickCount64();
    if (now < nextPollCheckMs_) return Key();
    nextPollCheckMs_ = now + kPollIntervalMs;
  }
  Render();
  if (keys_.empty()) ReadEvents();
  if (keys_.empty()) return Key();
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

Key WindowsConsole::WaitKey() {
  if (!started_ || released_) throw TerminalGone(0);
  for (;;) {
    CheckStop();
    Render();
    if (!keys_.empty()) {
      Key key = keys_.front();
      keys_.pop_front();
      nextPollCheckMs_ = 0;
      return key;
    }
    // A read that waits, not a wait on the input handle: Wine's console in a terminal that
    // went away (its hang-up ignored) fails a waiting read but never signals the handle.
    ReadEvents(true);
  }
}

void WindowsConsole::ReadEvents(bool waitForOne) {
  DWORD waiting = 0;
  if (!::GetNumberOfConsoleInputEvents(input_, &waiting)) throw TerminalGone(0);
  const DWORD wanted = std::min<DWORD>(std::max<DWORD>(waiting, waitForOne ? 1 : 0), 64);
  if (wanted == 0) return;
  INPUT_RECORD events[64];
  DWORD read = 0;
  if (!::ReadConsoleInputW(input_, events, wanted, &read)) throw TerminalGone(0);
  for (DWORD i = 0; i < read; ++i) {
    if (events[i].EventType == WINDOW_BUFFER_SIZE_EVENT) ApplyWindowSize();
    if (events[i].EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& k = events[i].Event.KeyEvent;
    const wc::KeyEvent event{k.bKeyDown != 0, k.wRepeatCount, k.wVirtualKeyCode,
                             static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState};
    for (const Key& key : wc::KeysFor(event)) keys_.push_back(key);
  }
}

void WindowsConsole::ReleaseTerminal() {
  if (!started_ || released_) return;
  Render();
  ::SetConsoleActiveScreenBuffer(original_);
  ::SetConsoleMode(input_, originalInputMode_);
  released = released_ = true;
}

void WindowsConsole::ReclaimTerminal() {
  if (!started_ || !released_) return;
  ::SetConsoleMode(input_, kToolInputMode);
  ::SetConsoleActiveScreenBuffer(buffer_);
  released = released_ = false;
  keys_.clear();
  ApplyWindowSize();
  Render();
}

void WindowsConsole::ApplyWindowSize() {
  redrawAll_ = true;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(buffer_, &info)) return;
  // The tool's buffer is as large as the window, so there is nothing to scroll to.
  const SHORT cols = info.srWindow.Right - info.srWindow.Left + 1;
  const SHORT rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  if ((info.dwSize.X != cols || info.dwSize.Y != rows) &&
      ::SetConsoleScreenBufferSize(buffer_, COORD{cols, rows}))
    ::GetConsoleScreenBufferInfo(buffer_, &info);
  windowLeft_ = info.srWindow.Left;
  windowTop_ = info.srWindow.Top;
  windowCols_ = info.srWindow.Right - info.srWindow.Left + 1;
  windowRows_ = info.srWindow.Bottom - info.srWindow.Top + 1;
}

void WindowsConsole::Render() {
  if (!started_ || released_) return;
  if (!redrawAll_ && shownVersion_ == screen().version()) return;
  const int rows = std::min(windowRows_, Screen::kRows);
  const int cols = std::min(windowCols_, Screen::kCols);
  const bool tooSmall = windowRows_ < kRowsNeeded || windowCols_ < Screen::kCols;
  const int noticeRow = tooSmall ? std::min(windowRows_, Screen::kRows) - 1 : -1;
  if (redrawAll_) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (::GetConsoleScreenBufferInfo(buffer_, &info)) {
      const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
      DWORD done = 0;
      ::FillConsoleOutputCharacterW(buffer_, L' ', cells, COORD{0, 0}, &done);
      ::FillConsoleOutputAttribute(buffer_, kGreyOnBlack, cells, COORD{0, 0}, &done);
    }
  }
  std::array<wc::ConsoleCell, Screen::kCols> wanted;
  for (int r = 0; r < rows; ++r) {
    if (r == noticeRow) continue;
    for (int c = 0; c < cols; ++c) wanted[c] = wc::ConsoleCellFor(screen().At(r + 1, c + 1));
    wc::ConsoleCell* shown = &shown_[r * Screen::kCols];
    std::optional<wc::Span> span =
        redrawAll_ ? wc::Span{0, cols - 1} : wc::ChangedSpan(shown, wanted.data(), cols);
    if (!span) continue;
    WriteRow(r, span->first, span->last, wanted.data());
    std::copy(wanted.begin() + span->first, wanted.begin() + span->last + 1, shown + span->first);
  }
  if (redrawAll_ && noticeRow >= 0) DrawTooSmallNotice(noticeRow);
  redrawAll_ = false;
  shownVersion_ = screen().version();
}

void WindowsConsole::WriteRow(int row, int first, int last, const wc::ConsoleCell* cells) {
  CHAR_INFO out[Screen::kCols];
  for (int c = first; c <= last; ++c) {
    out[c - first].Char.UnicodeChar = static_cast<WCHAR>(cells[c].ch);
    out[c - first].Attributes = cells[c].attributes;
  }
  SMALL_RECT region{static_cast<SHORT>(windowLeft_ + first), static_cast<SHORT>(windowTop_ + row),
                    static_cast<SHORT>(windowLeft_ + last), static_cast<SHORT>(windowTop_ + row)};
  ::WriteConsoleOutputW(buffer_, out, COORD{static_cast<SHORT>(last - first + 1), 1}, COORD{0, 0},
                        &region);
}

void WindowsConsole::DrawTooSmallNotice(int row) {
  const int cols = std::min(windowCols_, Screen::kCols);
  std::array<wc::ConsoleCell, Screen::kCols> notice;
  for (int c = 0; c < cols; ++c) {
    const auto ch = static_cast<std::size_t>(c) < kTooSmallNotice.size()
                        ? static_cast<std::uint8_t>(kTooSmallNotice[c])
                        : std::uint8_t{' '};
    notice[c] = wc::ConsoleCellFor(Cell{ch, kWhite, kRed});
  }
  if (cols > 0) WriteRow(row, 0, cols - 1, notice.data());
}

}  // namespace dk
