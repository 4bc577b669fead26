/*
 * Starts the configured editor on a file and leaves a footer notice when there is something to
 * report, after checking the file type for mail files.
 */
#include "browser/edit_file.h"

#include "platform/file_type.h"
#include "platform/process.h"
#include "ui/editor_notice.h"

namespace dk {

void EditFile(BrowserSession& state, const std::string& dosName) {
  const std::string notice =
      EditorNotice(RunEditor(state.runner, state.config.editorCommand, dosName));
  if (!notice.empty()) state.infoNotice = notice;
}

void EditMailFile(BrowserSession& state, const std::string& dosName) {
  const FileType type = FileTypeOf(dosName);
  if (type == FileType::kRegular || type == FileType::kMissing) {
    EditFile(state, dosName);
    return;
  }
  const char* what = type == FileType::kSymbolicLink ? "symbolischer Link" : "keine Datei";
  // The literal is split because a hex escape takes in all hex digits that follow, and the "ff"
  // would become part of \x94.
  state.infoNotice =
      "Maildatei nicht ge\x94"
      "ffnet: " +
      std::string(what);
}

}  // namespace dk
