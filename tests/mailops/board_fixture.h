// A mailbox in a temporary directory with one user-mail board "TEST" shown in the browser:
// box\ is the mailbox path, box\USER the user path, box\USER\TEST the board. The browser's
// work list box\temp\dpkr2.tmp is written by the test and opened as 128-byte records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/browser_state.h"
#include "support/board_steps.h"
#include "support/list_line.h"
#include "support/record_bytes.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk::testing {

struct BoardFixture {
  TempDir dir;
  TestApp t;
  App& app = t.app;
  BrowserSession state = SessionOf(t.app);

  BoardFixture() {
    dir.MakeDir("box/temp");
    dir.MakeDir("box/fwd");
    dir.MakeDir("box/USER/TEST");
    app.config.mailboxPath = "box\\";
    app.init.myCall = "DL1ABC";
    app.init.boxAddress = "DB0XYZ.#BAY.DEU.EU";
    app.init.boxHeader = "[Zelkor Box]";
    app.init.userPath = "box\\USER";
    app.mainMenuChoice = MainItem::kUserMail;
    PlaceLevel(app.board, "box\\USER", "\\TEST");
    ChangeFound(app.board, [](LevelFound& found) { found.listSeen = true; });
    state.db.kind = DatabaseKind::kUserMail;
  }

  std::string Board(std::string_view name) const { return "box/USER/TEST/" + std::string(name); }

  // Writes the board's list file and a work list of the same lines after `entryRows`
  // entry rows, and opens the work list as the browser would.
  void ShowBoard(const std::vector<std::string>& lines,
                 const std::vector<std::string>& entryRows = {}) {
    std::string list, work;
    for (const std::string& row : entryRows) work += row;
    for (const std::string& line : lines) list += line;
    work += list;
    if (!lines.empty()) dir.Write(Board("LIST.QDV"), list);
    OpenWorkList(work, static_cast<std::int64_t>(entryRows.size()));
  }

  void OpenWorkList(const std::string& work, std::int64_t entryRows) {
    dir.Write("box/temp/dpkr2.tmp", work);
    ChangeFound(app.board, [&](LevelFound& found) { found.lineCount = entryRows; });
    state.db.fileName = "box\\temp\\dpkr2.tmp";
    state.db.file.Open(state.db.fileName, 128);
    state.db.recordCount = state.db.file.Count();
    state.db.firstShownRecord = 1;
    state.db.editableFieldCount = 5;
    state.ResetMarks(state.db.recordCount);
  }

  // The browser's current record, read and decoded.
  void Select(std::int64_t n) {
    state.currentRecord() = n;
    state.ReadAndDecode(n);
  }

  void MarkRecord(std::int64_t n) {
    RecordView view;
    state.ReadAndDecode(n, view);
    state.Mark(n, view.markWeight);
  }
};

}  // namespace dk::testing
