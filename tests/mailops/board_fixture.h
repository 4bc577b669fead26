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
#include "support/record_bytes.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk::testing {

// One line of a list file, laid out field by field: 126 characters and CR LF.
struct ListLine {
  std::string fileName = "6CL0A30";
  std::string from = "DL1ABC";
  char state = '>';
  std::string to = "TEST";
  char rMark = ' ';
  std::string atBbs = "DB0XYZ";
  std::string bid = "6CLDL1ABCA30";
  std::string size = "!!!";  // the three size characters as they stand
  char type = 'P';
  std::string flags = std::string(15, '!');
  std::string title = "Hallo";

  std::string Bytes() const {
    std::string line(126, ' ');
    Place(line, 0, Padded(fileName, 7, ' '));
    Place(line, 7, "<");
    Place(line, 8, Padded(from, 6, ' '));
    Place(line, 14, std::string(1, state));
    Place(line, 15, Padded(to, 7, ' '));
    Place(line, 22, std::string(1, rMark));
    Place(line, 23, "~      @");
    Place(line, 31, Padded(atBbs, 6, ' '));
    Place(line, 37, "$");
    Place(line, 38, Padded(bid, 12, ' '));
    Place(line, 50, "# 31%!#");
    Place(line, 57, size);
    Place(line, 60, "|");
    Place(line, 61, std::string(1, type));
    Place(line, 62, Padded(flags, 15, '!'));
    Place(line, 77, "-");
    Place(line, 78, Padded(title, 48, ' '));
    return line + "\r\n";
  }
};

// A size as the three characters of the list: 33 plus each base-128 digit.
inline std::string SizeChars(std::uint32_t size) {
  return {static_cast<char>(33 + size / 16384), static_cast<char>(33 + size / 128 % 128),
          static_cast<char>(33 + size % 128)};
}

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
    state.markTable.assign(static_cast<std::size_t>(state.db.recordCount + 2), false);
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
