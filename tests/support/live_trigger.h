// A trigger file open in the browser on the virtual console over a real mailbox tree, for
// the tests that play the mailbox's forwarder between keys: the user-mail trigger file of
// QB0BOX, whose lines queue mails of the board QA1AAA.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/browse_menu_choice.h"
#include "boards/board_scan.h"
#include "browser/browser.h"
#include "browser/load_database.h"
#include "platform/virtual_console.h"
#include "support/board_tree.h"

namespace dk::testing {

inline ListLine MailNo(int i) {
  ListLine m;
  m.fileName = std::to_string(1000000 + i);
  m.bid = m.fileName + "DB0XY";
  m.to = "QA1AAA";
  return m;
}

// The trigger line of mail i: board, "/", file, the size.
inline std::string LineOf(int i) {
  return "QA1AAA/" + std::to_string(1000000 + i) + " 100";
}

// The trigger file with the lines of mails 1 to `lines`; the board lists mails 1 to 4.
struct LiveTrigger : BoardTree {
  BrowserSession state = SessionOf(app);
  const std::string file = "BOX/FWD/U_QB0BOX.QDV";

  explicit LiveTrigger(int lines = 3) {
    dir.Write("BOX/USER/QA1AAA/LIST.QDV", Lines({MailNo(1), MailNo(2), MailNo(3), MailNo(4)}));
    std::string text;
    for (int i = 1; i <= lines; ++i) text += LineOf(i) + "\r\n";
    dir.Write(file, text);
    Level(DatabaseKind::kTriggers, "\\U_QB0BOX");
    Reopen();
    state.ResetMarks(state.db.recordCount);
  }
  // The file read again and opened, as the browser goes on after a save.
  void Reopen() {
    BoardScan(app.console, app.config, app.init, app.board, ChosenDatabase(app));
    EXPECT_TRUE(LoadDatabase(app.console, app.config, app.board, ChosenDatabase(app),
                             app.footerNotice, state.db));
  }
  // Row n's size, as the sysop edits it (the trigger line carries it).
  void SetSize(std::int64_t n, const std::string& sizeChars) {
    ASSERT_TRUE(state.db.ReadRecord(n));
    state.db.record.replace(57, 3, sizeChars);
    ASSERT_TRUE(state.db.WriteRecord(n));
  }
  std::optional<Next> Run() {
    try {
      return RunBrowser(state);
    } catch (const ScriptUsedUp&) {
      return std::nullopt;
    }
  }
};

}  // namespace dk::testing
