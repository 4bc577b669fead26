// The browser kept open across parts of a key script, so that a test can play the mailbox
// between two keys: the keys run out, the test writes the mailbox's files, queues more keys
// and lets the same browser go on.
#pragma once

#include <optional>

#include "app/browse_menu_choice.h"
#include "browser/browser.h"
#include "browser/load_database.h"
#include "db/database.h"
#include "support/browser_fixture.h"

namespace dk::testing {

struct LiveBrowser : Mailbox {
  BrowserSession state = SessionOf(t.app);

  bool Open(DatabaseKind kind) {
    t.app.mainMenuChoice = MainItemOf(kind);
    if (!LoadDatabase(t.app.console, t.app.config, t.app.board, kind, t.app.footerNotice,
                      state.db)) {
      return false;
    }
    state.ResetMarks(state.db.recordCount);
    return true;
  }
  // Runs the keys queued so far. None when they ran out with the browser still open.
  std::optional<Next> Run() {
    try {
      return RunBrowser(state);
    } catch (const ScriptUsedUp&) {
      return std::nullopt;
    }
  }
  std::string Counter() const { return t.console.screen().Text(20, 2, 12); }
};

}  // namespace dk::testing
