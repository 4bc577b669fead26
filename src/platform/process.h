// Running other programs: from an argument vector, never through a shell.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace dk {

// How a program's run ended.
struct ProgramEnd {
  bool started = false;  // false: not found, or the system could not start it
  int status = 0;        // its exit status (128 + N when signal N ended it)
};

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Runs the program (argv[0] looked up on PATH) with the terminal handed over, and waits
  // until it ends.
  virtual ProgramEnd Run(const std::vector<std::string>& argv) = 0;
};

// The real runner: fork and exec (CreateProcessW on Windows, with a command line quoted so
// that each argument stays one), the console's terminal released meanwhile.
class SystemProgramRunner : public ProgramRunner {
 public:
  explicit SystemProgramRunner(Console& console) : console_(console) {}
  ProgramEnd Run(const std::vector<std::string>& argv) override;

 private:
  Console& console_;
};

// The program's path on PATH: the exact name first, otherwise a name that matches without
// regard to case (the configuration dialog upper-cases the editor command). A name with a
// "/" is a path instead, resolved component by component without regard to case. On Windows
// the system's own search, ".exe" added to a name without one. Empty when none.
std::string FindProgram(const std::string& name);

// The words of an editor setting, split at blanks. Double quotes group a program path or
// option with blanks into one word (`"C:\Program Files\Ed\ed.exe"`) and are not part of it;
// a backslash is an ordinary character, as in every DOS and Windows path. The same rule on
// every host.
std::vector<std::string> EditorWords(const std::string& editorCommand);

// The argument vector of an editor call: the setting's words, in which "%1" stands for the
// file's host path; without a "%1" the path follows as one more argument. Empty when the
// setting names no program (no word, or the file itself first).
std::vector<std::string> EditorArguments(const std::string& editorCommand,
                                         const std::string& dosFileName);

// The editors tried in place of the editor command when it cannot be started, before VISUAL
// and EDITOR: on Windows "notepad" for the DOS editor EDIT, which 64-bit Windows lacks; none
// on POSIX hosts.
std::vector<std::string> StandInEditors(const std::string& editorCommand);

// Starts the editor command on a file (a DOS name) and waits until it ends. When that
// program cannot be started, its stand-ins and then the programs named by VISUAL and EDITOR
// are tried. The end of the editor that ran; not started when none could be.
[[nodiscard]] ProgramEnd RunEditor(ProgramRunner& runner, const std::string& editorCommand,
                                   const std::string& dosFileName);

}  // namespace dk
