// The editor call, the same on every host; only the program start differs.
#include "platform/process.h"

#include <cstdlib>

#include "platform/cp437.h"
#include "platform/dos_path.h"

namespace dk {

std::vector<std::string> EditorArguments(const std::string& editorCommand,
                                         const std::string& dosFileName) {
  std::vector<std::string> argv;
  std::string word;
  for (char c : editorCommand + " ") {
    if (c == ' ') {
      if (!word.empty()) argv.push_back(Cp437ToUtf8(word));
      word.clear();
    } else {
      word += c;
    }
  }
  argv.push_back(ToHostPath(dosFileName));
  return argv;
}

namespace {

// An empty editor command would leave the file itself as the program to start.
bool TryEditor(ProgramRunner& runner, const std::string& command, const std::string& dosFileName) {
  std::vector<std::string> argv = EditorArguments(command, dosFileName);
  return argv.size() > 1 && runner.Run(argv);
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

bool RunEditor(ProgramRunner& runner, const std::string& editorCommand,
               const std::string& dosFileName) {
  if (TryEditor(runner, editorCommand, dosFileName)) return true;
  for (const std::string& standIn : StandInEditors(editorCommand))
    if (TryEditor(runner, standIn, dosFileName)) return true;
  for (const char* variable : {"VISUAL", "EDITOR"})
    if (TryEditor(runner, EnvironmentValue(variable), dosFileName)) return true;
  return false;
}

}  // namespace dk
