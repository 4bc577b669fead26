#include "app/editor_items.h"

#include <string>

#include "platform/cp437.h"
#include "platform/process.h"

namespace dk {

std::string_view EditorNotStartedText() {
  return "Der Editor ließ sich nicht starten (auch nicht über VISUAL oder EDITOR)."_cp;
}

void EditMailboxFile(App& app, int item) {
  const std::string name = app.config.mailboxPath + (item == 7 ? "INIT.QDV" : "TRACE\\SYSLOG.QDV");
  if (!RunEditor(app.runner, app.config.editorCommand, name))
    app.footerNotice = EditorNotStartedText();
}

}  // namespace dk
