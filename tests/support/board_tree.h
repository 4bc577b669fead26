// A mailbox tree in a temporary directory for the board tests: the mailbox in "BOX\", user
// mail below "BOX\USER", info mail below "BOX\INFO", triggers in "BOX\FWD". Mail-list lines
// are written out field by field at their offsets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/board_steps.h"
#include "support/list_line.h"
#include "support/record_bytes.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk::testing {

// An entry row of the board work list as the browser expects it: NUL-padded decimal texts.
inline std::string EntryRow(std::string_view name, std::string_view count, std::string_view size,
                            std::string_view total, std::string_view kindText = "") {
  std::string r(128, '\0');
  Place(r, 0, name);
  Place(r, 8, count);
  Place(r, 38, kindText);
  Place(r, 62, size);
  Place(r, 78, total);
  Place(r, 126, "\r\n");
  return r;
}

inline std::string NaRow() {
  return "n/a" + std::string(125, ' ');
}

struct BoardTree {
  TempDir dir;
  TestApp t;
  App& app = t.app;

  BoardTree() {
    app.config.mailboxPath = "BOX\\";
    app.init.userPath = "BOX\\USER";
    app.init.infoPath = "BOX\\INFO";
    dir.MakeDir("BOX/temp");
    dir.MakeDir("BOX/USER");
    dir.MakeDir("BOX/INFO");
    dir.MakeDir("BOX/FWD");
  }

  // The level as RunMenuChoice sets it before a scan.
  void Level(DatabaseKind kind, const std::string& subPath = "") {
    app.mainMenuChoice = MainItemOf(kind);
    EnterPath(app.board, subPath);
    const std::string root = kind == DatabaseKind::kUserMail   ? app.init.userPath
                             : kind == DatabaseKind::kInfoMail ? app.init.infoPath
                                                               : app.config.mailboxPath + "FWD";
    app.board.ShowBelow(root);
  }

  std::string WorkList() const { return dir.Read("BOX/temp/dpkr2.tmp"); }
  std::string LinkList() const { return dir.Read("BOX/temp/dpkr4.tmp"); }

  static std::vector<std::string> Split(const std::string& bytes, std::size_t length) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < bytes.size(); i += length) out.push_back(bytes.substr(i, length));
    return out;
  }
  std::vector<std::string> Rows() const { return Split(WorkList(), 128); }
  std::vector<std::string> Links() const { return Split(LinkList(), 32); }

  static std::string Lines(const std::vector<ListLine>& mails) {
    std::string out;
    for (const ListLine& m : mails) out += m.Bytes();
    return out;
  }
};

}  // namespace dk::testing
