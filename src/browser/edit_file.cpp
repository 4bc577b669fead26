#include "browser/edit_file.h"

#include "platform/process.h"
#include "ui/editor_notice.h"

namespace dk {

void EditFile(BrowserSession& state, const std::string& dosName) {
  if (!RunEditor(state.runner, state.config.editorCommand, dosName))
    state.infoNotice = EditorNotStartedText();
}

}  // namespace dk
