#include "boards/save_database.h"

#include "boards/mail_list_save.h"
#include "boards/trigger_file.h"
#include "db/record_layout.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"

namespace dk {

namespace {

std::string SaveFailedNotice(int kind) {
  const std::string file = SystemFileName(kind);
  return std::string("Speichern fehlgeschlagen: "_cp) + file +
         std::string(" unverändert, Änderungen in 2"_cp) + file;
}

// The working copy goes in the place of the mailbox's file in one rename, so the mailbox
// finds either the old file or the new one, never none. The copy is on disk before that.
bool ReplaceSystemFile(BrowserState& state) {
  const ToolConfig& config = state.app.config;
  const int kind = state.kind();
  const std::string workingCopy = WorkingCopyName(config, kind);
  state.db.Close();
  RecordFile copy;
  bool saved = copy.Open(workingCopy, RecordLength(kind)) && copy.Sync();
  copy.Close();
  saved = saved && RenameFile(workingCopy, config.mailboxPath + SystemFileName(kind));
  if (!saved) {
    // Browsing goes on in the copy, which still holds every change.
    state.saveNotice = SaveFailedNotice(kind);
    state.db.file.Open(workingCopy, RecordLength(kind));
    return false;
  }
  state.saveNotice.clear();
  state.DropMarks();
  return true;
}

}  // namespace

bool SaveDatabase(BrowserState& state) {
  switch (state.kind()) {
    case kUsers:
    case kBoxes:
    case kBids:
      return ReplaceSystemFile(state);
    case kUserMail:
    case kInfoMail:
      // The top level of the tree is no board: there is nothing to write.
      return state.app.board.depth == 0 || SaveMailList(state);
    case kTriggers: {
      if (state.app.board.depth != 1) return true;
      const bool saved = WriteTriggerFile(state);
      state.DropMarks();
      return saved;
    }
  }
  return false;
}

void CloseBrowser(BrowserState& state) {
  App& app = state.app;
  state.db.Close();
  state.DropMarks();
  if (state.kind() <= kBids) {
    if (state.saveNotice.empty()) {
      DeleteFile(WorkingCopyName(app.config, state.kind()));
    } else {
      // The changes could not be saved; the copy keeps them for the sysop.
      app.footerNotice = state.saveNotice;
    }
  } else {
    DeleteFile(BoardWorkListName(app.config));
  }
  if (app.board.linkListOpen) {
    app.board.linkListOpen = false;
    DeleteFile(TriggerLinkListName(app.config));
  }
  app.board.depth = 0;
}

}  // namespace dk
