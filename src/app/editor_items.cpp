#include "app/editor_items.h"

namespace dk {

bool RunEditor(App& app, const std::string& dosFileName) {
  return app.runner.Run(EditorArguments(app.config.editorCommand, dosFileName));
}

void EditMailboxFile(App& app, int item) {
  RunEditor(app, app.config.mailboxPath + (item == 7 ? "INIT.QDV" : "TRACE\\SYSLOG.QDV"));
}

}  // namespace dk
