// A mailbox tree in a temporary directory for the board tests: the mailbox in "BOX\", user
// mail below "BOX\USER", info mail below "BOX\INFO", triggers in "BOX\FWD". Mail-list lines
// are written out field by field at their offsets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/board_steps.h"
#include "support/record_bytes.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk::testing {

// The three size characters of a mail of `bytes` bytes: base-128 digits plus 33.
inline std::string SizeChars(std::uint32_t bytes) {
  std::string s(3, '!');
  s[0] = static_cast<char>(33 + bytes / 16384);
  s[1] = static_cast<char>(33 + (bytes / 128) % 128);
  s[2] = static_cast<char>(33 + bytes % 128);
  return s;
}

// One line of a LIST.QDV (128 bytes, CR LF at the end).
struct Mail {
  std::string fileName = "1000001";
  char afterName = '<';
  std::string from = "DL1ABC";
  char state = '>';
  std::string to = "DL2XYZ";
  char rMark = ' ';
  std::string tilde = "~";
  std::string atBbs = "DB0XYZ";
  std::string bid = "1000001DB0XY";
  std::string afterHash = " 31";
  std::string afterPercent = "!#";
  std::string size = SizeChars(100);
  char mailType = 'P';
  std::string flags = "!!!!!!!!!!!!!!!";
  std::string title = "Hallo";

  std::string Line() const {
    std::string r;
    Place(r, 0, Padded(fileName, 7, ' '));
    Place(r, 7, std::string(1, afterName));
    Place(r, 8, Padded(from, 6, ' '));
    Place(r, 14, std::string(1, state));
    Place(r, 15, Padded(to, 7, ' '));
    Place(r, 22, std::string(1, rMark));
    Place(r, 23, Padded(tilde, 7, ' '));
    Place(r, 30, "@");
    Place(r, 31, Padded(atBbs, 6, ' '));
    Place(r, 37, "$");
    Place(r, 38, Padded(bid, 12, ' '));
    Place(r, 50, "#");
    Place(r, 51, Padded(afterHash, 3, ' '));
    Place(r, 54, "%");
    Place(r, 55, Padded(afterPercent, 2, ' '));
    Place(r, 57, Padded(size, 3, ' '));
    Place(r, 60, "|");
    Place(r, 61, std::string(1, mailType));
    Place(r, 62, Padded(flags, 15, ' '));
    Place(r, 77, "-");
    Place(r, 78, Padded(title, 48, ' '));
    Place(r, 126, "\r\n");
    return r;
  }
};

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

  static std::string Lines(const std::vector<Mail>& mails) {
    std::string out;
    for (const Mail& m : mails) out += m.Line();
    return out;
  }
};

}  // namespace dk::testing
