#include "app/editor_items.h"

#include <cstdlib>
#include <vector>

#include "platform/cp437.h"
#include "platform/process.h"

namespace dk {

namespace {

// An empty editor command would leave the file itself as the program to start.
bool TryEditor(App& app, const std::string& command, const std::string& dosFileName) {
  std::vector<std::string> argv = EditorArguments(command, dosFileName);
  return argv.size() > 1 && app.runner.Run(argv);
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string_view EditorNotStartedText() {
  return "Der Editor ließ sich nicht starten (auch nicht über VISUAL oder EDITOR)."_cp;
}

bool RunEditor(App& app, const std::string& dosFileName) {
  if (TryEditor(app, app.config.editorCommand, dosFileName)) return true;
  for (const char* variable : {"VISUAL", "EDITOR"})
    if (TryEditor(app, EnvironmentValue(variable), dosFileName)) return true;
  return false;
}

void EditMailboxFile(App& app, int item) {
  const std::string name = app.config.mailboxPath + (item == 7 ? "INIT.QDV" : "TRACE\\SYSLOG.QDV");
  if (!RunEditor(app, name)) app.footerNotice = EditorNotStartedText();
}

}  // namespace dk
