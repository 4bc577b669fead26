// Reads a forward-trigger file of arbitrary bytes, with "convname.qdv", "bulletin.qdv" and
// the boards' lists made of arbitrary bytes too, browses it, and saves it back. Every row
// has its link record, every row and link record is whole, a mail file path never leads out
// of its board, an unchanged save leaves the trigger file as it was, and no other file is
// ever written.
//
// Input: the kind letter (first byte: U, I, M or any other; upper or lower case), the trigger file,
// then separated by the separator line "convname.qdv", "bulletin.qdv" and a board list (given to
// the user board DL1ABC and the info boards TECH and TECH\LINUX).
#include <cctype>

#include "app/browse_menu_choice.h"
#include "boards/board_scan.h"
#include "boards/trigger_file.h"
#include "browser/browser.h"
#include "browser/load_database.h"
#include "fuzz_support.h"
#include "support/board_steps.h"
#include "text/text_helpers.h"

namespace {

using namespace dk;
using fuzz::Check;

bool WholeLines(std::string_view bytes, std::size_t length) {
  if (bytes.size() % length != 0) return false;
  for (std::size_t at = length; at <= bytes.size(); at += length) {
    if (bytes.substr(at - 2, 2) != "\r\n") return false;
  }
  return true;
}

void CheckMailFilePath(const App& app, const std::string& path) {
  if (path.empty()) return;
  const std::string& user = app.init.userPath;
  const std::string& info = app.init.infoPath;
  Check(path.starts_with(user + "\\") || path.starts_with(info + "\\"),
        "a mail file path outside the mail directories");
  std::string rest = path;
  std::string component;
  while (!rest.empty()) {
    component = rest;
    SplitAtFirst(component, rest, '\\');
    Check(component != ".." && component != ".", "a mail file path climbs out of its board");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::vector<std::string> parts = fuzz::Parts(fuzz::Bytes(data + 1, size - 1), 4);
  fuzz::FuzzMailbox box;
  App& app = box.app;
  // The kind letter names the trigger file, as in the mailbox: a byte that cannot stand in
  // a file name stands for another kind.
  const char letter = static_cast<char>(data[0]);
  const bool nameLetter = std::isalnum(static_cast<unsigned char>(letter)) && data[0] < 0x80;
  const std::string entered = std::string(1, nameLetter ? letter : 'X') + "_DL1ABC";
  const std::string triggerFile = "BOX/FWD/" + entered + ".QDV";
  box.dir.Write(triggerFile, parts[0]);
  box.dir.Write("BOX/convname.qdv", parts[1]);
  box.dir.Write("BOX/bulletin.qdv", parts[2]);
  for (const char* list :
       {"BOX/USER/DL1ABC/LIST.QDV", "BOX/INFO/TECH/LIST.QDV", "BOX/INFO/TECH/LINUX/LIST.QDV"}) {
    box.dir.Write(list, parts[3]);
  }

  app.mainMenuChoice = MainItem::kTriggers;
  testing::PlaceLevel(app.board, "BOX\\FWD", "\\" + entered);
  BoardScan(app.console, app.config, app.init, app.board, ChosenDatabase(app));

  const std::string rows = box.dir.Read("BOX/temp/dpkr2.tmp");
  const std::string links = box.dir.Read("BOX/temp/dpkr4.tmp");
  Check(WholeLines(rows, 128), "the work list is not whole rows ending in CR LF");
  Check(WholeLines(links, 32), "the link list is not whole records ending in CR LF");
  const std::size_t count = rows.size() / 128;
  Check(links.size() / 32 == count, "rows and link records differ in number");
  Check(app.board.mailFilePaths().size() == count, "rows and mail file paths differ in number");
  Check(app.board.lineCount() == 0, "a trigger file with entry rows");
  for (const std::string& path : app.board.mailFilePaths()) CheckMailFilePath(app, path);

  box.t.console.PressScan(kScanEnd);
  box.t.console.PressScan(kScanUp);
  try {
    BrowseMenuChoice(app);
  } catch (const ScriptUsedUp&) {
  }

  BrowserSession state = SessionOf(app);
  Check(LoadDatabase(app.console, app.config, app.board, ChosenDatabase(app), app.footerNotice,
                     state.db),
        "the trigger file's work list did not open");
  // Nothing was changed (the keys only move), so the save keeps the file byte for byte,
  // whatever its kind: lines without a row, odd line ends and bytes after the last line too.
  Check(WriteTriggerFile(state), "the trigger file could not be written");
  Check(box.dir.Exists(triggerFile) && box.dir.Read(triggerFile) == parts[0],
        "an unchanged save rewrote the trigger file");

  Check(box.dir.Read("BOX/convname.qdv") == parts[1], "convname.qdv changed");
  Check(box.dir.Read("BOX/bulletin.qdv") == parts[2], "bulletin.qdv changed");
  Check(box.dir.Read("BOX/USER/DL1ABC/LIST.QDV") == parts[3], "a board list changed");
  Check(box.dir.Read("BOX/INFO/TECH/LIST.QDV") == parts[3], "a board list changed");
  return 0;
}
