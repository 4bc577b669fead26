// Scans a mailbox tree whose board list and trigger file hold arbitrary bytes: the user-mail
// level with the board in it, the inside of that board, and the trigger level, then opens
// the browser on the board and goes to its end. The work list is made of whole 128-byte
// rows, the entry rows keep their layout, the mail rows are the list's whole records
// unchanged, and no file of the mailbox changes.
//
// Input: the board's LIST.QDV, the separator line, the trigger file.
#include "app/browse_menu_choice.h"
#include "boards/board_scan.h"
#include "browser/browser.h"
#include "fuzz_support.h"
#include "support/board_steps.h"

namespace {

using namespace dk;
using fuzz::Check;

void ScanLevel(App& app, DatabaseKind kind, const std::string& root, const std::string& subPath) {
  app.mainMenuChoice = MainItemOf(kind);
  testing::PlaceLevel(app.board, root, subPath);
  BoardScan(app.console, app.config, app.init, app.board, ChosenDatabase(app));
}

// An entry row: a NUL-padded name, decimal numbers in their fields (a size of more digits
// than a double holds shows as "inf"), CR LF at the end.
void CheckEntryRow(std::string_view row) {
  Check(row.substr(126) == "\r\n", "an entry row does not end in CR LF");
  for (FieldRange number : {list_record::kFrom, list_record::kFlags, list_record::kTitle}) {
    std::string_view text = FieldBytes(row, number);
    text = text.substr(0, text.find('\0'));
    Check(text.find_first_not_of("0123456789.-") == std::string_view::npos || text == "inf",
          "an entry row's number field holds something else");
    Check(FieldBytes(row, number).find_first_not_of('\0', text.size()) == std::string_view::npos,
          "an entry row's number is not NUL-padded");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::Parts(fuzz::Bytes(data, size), 2);
  const std::string& list = parts[0];
  fuzz::FuzzMailbox box;
  App& app = box.app;
  box.dir.Write("BOX/USER/BOARD1/LIST.QDV", list);
  box.dir.Write("BOX/FWD/U_DL1ABC.QDV", parts[1]);
  box.dir.Write("BOX/FWD/M_DB0ABC.QDV", parts[1]);

  ScanLevel(app, DatabaseKind::kUserMail, app.init.userPath, "");
  std::string work = box.dir.Read("BOX/temp/dpkr2.tmp");
  Check(app.board.lineCount() == 1 && work.size() == 128, "the board is not one entry row");
  CheckEntryRow(work);

  ScanLevel(app, DatabaseKind::kUserMail, app.init.userPath, "\\BOARD1");
  work = box.dir.Read("BOX/temp/dpkr2.tmp");
  Check(app.board.listSeen() && app.board.lineCount() == 0, "inside the board: no list seen");
  Check(work == list.substr(0, list.size() / 128 * 128), "mail rows are not the list's records");

  box.t.console.PressScan(kScanEnd);
  box.t.console.PressScan(kScanPageUp);
  try {
    BrowseMenuChoice(app);
  } catch (const ScriptUsedUp&) {
  }

  ScanLevel(app, DatabaseKind::kTriggers, app.config.mailboxPath + "FWD", "");
  work = box.dir.Read("BOX/temp/dpkr2.tmp");
  Check(app.board.lineCount() == 2 && work.size() == 256, "the trigger files are not two rows");
  CheckEntryRow(std::string_view(work).substr(0, 128));
  CheckEntryRow(std::string_view(work).substr(128));

  Check(box.dir.Read("BOX/USER/BOARD1/LIST.QDV") == list, "the scan changed the board's list");
  Check(box.dir.Read("BOX/FWD/U_DL1ABC.QDV") == parts[1], "the scan changed a trigger file");
  return 0;
}
