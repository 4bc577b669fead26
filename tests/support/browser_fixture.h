// Mailbox trees for the browser's scenario tests: records written out byte by byte, and a
// TestApp pointed at them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "browser/browser.h"
#include "support/record_bytes.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk::testing {

// The part of a user record the tool never touches, filled so that a test sees it stay.
inline constexpr char kUserTailByte = '\xA5';

// A user record: call at 0 (7 bytes), name at 7 (15), home BBS at 22 (25), language at 68
// (4), the password at 72 (40), bytes 375 to 511 never read or written.
inline std::string UserBytes(std::string_view call, std::string_view name = "Hans",
                             std::string_view home = "DB0XYZ.#BAY.DEU.EU") {
  std::string r(512, '\0');
  Place(r, 0, Padded(call, 7));
  Place(r, 7, Padded(name, 15));
  Place(r, 22, Padded(home, 25));
  Place(r, 68, Padded("DL", 4));
  Place(r, 72, Padded("geheim", 40));
  Place(r, 112, std::string(80, 'x'));  // not interpreted, cleared by deletion
  Place(r, 375, std::string(137, kUserTailByte));
  return r;
}

// A user file: record 1 as the mailbox keeps it (no user), then users "DA0" + number.
inline std::string UserFile(int records) {
  std::string file = UserBytes("", "", "");
  Place(file, 0, "ZELKOR");
  for (int n = 2; n <= records; ++n) file += UserBytes("DA" + std::to_string(n));
  return file;
}

// The call of record n in UserFile.
inline std::string CallOf(int n) {
  return "DA" + std::to_string(n);
}

// A BID record: BID at 0 (13 bytes), board at 13 (21).
inline std::string BidBytes(std::string_view bid, std::string_view board) {
  return Padded(bid, 13) + Padded(board, 21);
}

// A mail-list line: the fields blank-padded at their offsets, separators between them,
// CR LF at the end. `size` is the three size characters.
inline std::string MailRow(std::string_view file, std::string_view from, char state,
                           std::string_view size, std::string_view title) {
  std::string r;
  r += Padded(file, 7, ' ') + "<";
  r += Padded(from, 6, ' ');
  r += state;
  r += Padded("DL1ZZZ", 7, ' ');
  r += ' ';                             // no R mark
  r += "~      ";                       // tilde field
  r += "@" + Padded("DB0XYZ", 6, ' ');  // @ mailbox
  r += "$" + Padded("BID" + std::string(file), 12, ' ');
  r += "# 31%!#";
  r += std::string(size.substr(0, 3));
  r += "|P" + std::string(15, '!') + "-";
  r += Padded(title, 48, ' ');
  r += "\r\n";
  return r;
}

// An entry row of the board work list: the name NUL-padded in the first 8 bytes, NUL
// elsewhere, CR LF at the end.
inline std::string EntryRow(std::string_view name) {
  std::string r(128, '\0');
  Place(r, 0, Padded(name, 8));
  Place(r, 8, Padded("3", 6));
  Place(r, 126, "\r\n");
  return r;
}

// The "n/a" row of a level without a mail list.
inline std::string NotAvailableRow() {
  return "n/a" + std::string(125, ' ');
}

// A TestApp on a mailbox directory "MB" inside a temporary directory.
struct Mailbox {
  TempDir dir;
  TestApp t;
  Mailbox() {
    t.app.config.mailboxPath = "MB\\";
    t.app.config.editorCommand = "edit";
    dir.MakeDir("MB/temp");
  }
  // Opens the browser from the main-menu item of `kind` and runs the keys queued so far; the
  // script running out stops it, so the screen can be read.
  void BrowseUntilKeysRunOut(DatabaseKind kind) {
    t.app.mainMenuChoice = MainItemOf(kind);
    EXPECT_THROW(BrowseMenuChoice(t.app), ScriptUsedUp);
  }
  Next Browse(DatabaseKind kind) {
    t.app.mainMenuChoice = MainItemOf(kind);
    return BrowseMenuChoice(t.app);
  }
  // The call sign shown on a window row of the user list.
  std::string CallOnRow(int row) const { return Trimmed9(t.Row(row)); }

 private:
  static std::string Trimmed9(const std::string& row) {
    std::string call = row.substr(0, 9);
    while (!call.empty() && call.back() == ' ') call.pop_back();
    return call;
  }
};

}  // namespace dk::testing
