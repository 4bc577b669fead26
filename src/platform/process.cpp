// The editor call, the same on every host; only the program start differs.
#include "platform/process.h"

#include <cstdlib>
#include <string_view>

#include "platform/cp437.h"
#include "platform/dos_path.h"

namespace dk {

std::vector<std::string> EditorWords(const std::string& editorCommand) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : editorCommand) {
    // A quote only switches grouping on or off and does not end a word, so `a"b c"d` gives the
    // single word `ab cd`; a quote left open takes all later blanks into its word.
    if (c == '"') {
      quoted = !quoted;
      inWord = true;  // "" is a word of its own, empty
    } else if (c == ' ' && !quoted) {
      if (inWord) words.push_back(Cp437ToUtf8(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(Cp437ToUtf8(word));
  return words;
}

std::vector<std::string> EditorArguments(const std::string& editorCommand,
                                         const std::string& dosFileName) {
  constexpr std::string_view kFile = "%1";
  std::vector<std::string> argv = EditorWords(editorCommand);
  // Tested before the substitution, because afterwards the file's path in the program's place
  // could not be told from a program. The order of the tests also keeps front() from being called
  // on an empty vector.
  if (argv.empty() || argv.front().empty() || argv.front().find(kFile) != std::string::npos)
    return {};
  const std::string file = ToHostPath(dosFileName);
  bool named = false;
  for (std::string& word : argv) {
    // The search goes on behind the inserted path, so a file whose own name contains "%1" is not
    // expanded again without end. `-f%1:%1` with the file `a` becomes `-fa:a`.
    for (std::size_t at = word.find(kFile); at != std::string::npos;
         at = word.find(kFile, at + file.size())) {
      word.replace(at, kFile.size(), file);
      named = true;
    }
  }
  if (!named) argv.push_back(file);
  return argv;
}

namespace {

ProgramEnd TryEditor(ProgramRunner& runner, const std::string& command,
                     const std::string& dosFileName) {
  const std::vector<std::string> argv = EditorArguments(command, dosFileName);
  // Without arguments the default ProgramEnd, not started, sends RunEditor on to its next command.
  return argv.empty() ? ProgramEnd{} : runner.Run(argv);
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  // getenv gives null for an unset variable, from which no std::string may be built; the empty
  // string yields no words and so is passed over.
  return value ? value : "";
}

}  // namespace

ProgramEnd RunEditor(ProgramRunner& runner, const std::string& editorCommand,
                     const std::string& dosFileName) {
  std::vector<std::string> commands = {editorCommand};
  for (const std::string& standIn : StandInEditors(editorCommand)) commands.push_back(standIn);
  for (const char* variable : {"VISUAL", "EDITOR"}) commands.push_back(EnvironmentValue(variable));
  for (const std::string& command : commands) {
    const ProgramEnd end = TryEditor(runner, command, dosFileName);
    // Only a failed start leads to the next command: an editor that ran and ended with a nonzero
    // status is still the answer.
    if (end.started) return end;
  }
  return {};
}

}  // namespace dk
