// Signals while a command of the command line runs, without the screen.
//
// SIGINT, SIGTERM, SIGHUP and SIGQUIT end a command as they would, and so do SIGPIPE (its
// output's reader gone) and the fatal signals, but the tool's working files
// (working_files.h) are deleted first: the sort's sort.tmp, the temporary file of a replace,
// a lock. A signal the caller ignores (nohup's SIGHUP) stays ignored. What a command has put
// in place stays; its steps are ordered so that an end between two of them loses nothing (a
// purge puts the new list in place before the first mail file goes). On Windows the same
// holds for Ctrl-C, Ctrl-Break and a console closed.
#pragma once

namespace dk::command_signals {

void Install();

}  // namespace dk::command_signals
