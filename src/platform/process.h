// Running other programs: from an argument vector, never through a shell.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace dk {

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Runs the program (argv[0] looked up on PATH) with the terminal handed over, and waits
  // until it ends. False when the program could not be started.
  virtual bool Run(const std::vector<std::string>& argv) = 0;
};

// The real runner: fork and exec (CreateProcessW on Windows, with a command line quoted so
// that each argument stays one), the console's terminal released meanwhile.
class SystemProgramRunner : public ProgramRunner {
 public:
  explicit SystemProgramRunner(Console& console) : console_(console) {}
  bool Run(const std::vector<std::string>& argv) override;

 private:
  Console& console_;
};

// The program's path on PATH: the exact name first, otherwise a name that matches without
// regard to case (the configuration dialog upper-cases the editor command). A name with a
// "/" is a path instead, resolved component by component without regard to case. On Windows
// the system's own search, ".exe" added to a name without one. Empty when none.
std::string FindProgram(const std::string& name);

// The argument vector of an editor call: the command split at blanks into program and
// options, then the file's host path as one argument.
std::vector<std::string> EditorArguments(const std::string& editorCommand,
                                         const std::string& dosFileName);

// The editors tried in place of the editor command when it cannot be started, before VISUAL
// and EDITOR: on Windows "notepad" for the DOS editor EDIT, which 64-bit Windows lacks; none
// on POSIX hosts.
std::vector<std::string> StandInEditors(const std::string& editorCommand);

// Starts the editor command on a file (a DOS name) and waits until it ends. When that
// program cannot be started, its stand-ins and then the programs named by VISUAL and EDITOR
// are tried. False when none could be started; the editor's own outcome does not count.
[[nodiscard]] bool RunEditor(ProgramRunner& runner, const std::string& editorCommand,
                             const std::string& dosFileName);

}  // namespace dk
