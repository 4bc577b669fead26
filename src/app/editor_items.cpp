/*
 * Starts the external editor on one of two mailbox files and leaves any notice of its outcome for
 * the footer.
 */
#include "app/editor_items.h"

#include <string>

#include "platform/process.h"
#include "ui/editor_notice.h"

namespace dk {

void EditMailboxFile(App& app, MainItem item) {
  const std::string name =
      app.config.mailboxPath + (item == MainItem::kInitFile ? "INIT.QDV" : "TRACE\\SYSLOG.QDV");
  const std::string notice = EditorNotice(RunEditor(app.runner, app.config.editorCommand, name));
  // An empty notice leaves an earlier footer text standing.
  if (!notice.empty()) app.footerNotice = notice;
}

}  // namespace dk
