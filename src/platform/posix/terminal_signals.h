// Signals while the tool holds the terminal.
//
// SIGINT, SIGTERM, SIGQUIT and SIGHUP ask the tool to stop, SIGWINCH says the window has a
// new size. Their handlers only note the signal and wake the key reader through a pipe; the
// console acts on it in the program's normal flow, so the terminal is restored and the exit
// cleanups run as on any other way out. Should the program be busy and not read a key
// within a second, the terminal is restored on the spot and the program ends.
//
// A fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) restores the terminal at once
// and then ends the program as the signal would.
#pragma once

#include <termios.h>

#include <string>

namespace dk::terminal_signals {

// Installs the handlers (before the terminal starts, so curses keeps out of them).
void Install();
// What restores the terminal when there is no time for an orderly end: the bytes to write
// (keypad off, cursor on, normal screen) and the terminal modes to set on `fd`.
void SetEmergencyRestore(int fd, const termios& shellModes, const std::string& bytes);
// Puts the previous handlers back.
void Uninstall();

// Readable whenever a signal has arrived since the last Drain.
int WakeFd();
void Drain();
// The stop signal that arrived, 0 while none did.
int StopSignal();
// True once after each change of the window size.
bool TakeResize();
// While another program has the terminal, Ctrl-C and Ctrl-\ are meant for that program.
void SetReleased(bool released);

}  // namespace dk::terminal_signals
