// Forward trigger files: their lines as browser rows, and the rows written back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/browser_state.h"

namespace dk {

// Reads the trigger file of the level (board.scanRoot() + ".QDV") into the board work
// list and the trigger link list: a user or info mail line becomes a copy of the mail's
// record in its board's list, a THEBOX line a row made of its words. Sets the trigger kind,
// the link-list flag and the mail file path of every row. A missing trigger file gives an
// empty list. What it finds goes into `found`, for the scan to record at the level. A file
// refused gives the notice in `err` (see dos_file.h).
void ReadTriggerFile(const ToolConfig& config, const MailboxInit& init, const BoardLevel& level,
                     LevelFound& found, std::string* err = nullptr);

// A user or info mail line of a trigger file: board "/" file, size, remainder, and where
// the board's list lies.
struct TriggerMailLine {
  std::string board;      // upper-cased
  std::string file;       // the mail's file name in the board
  std::string remainder;  // what follows the size
  std::string listRoot;   // USERPATH when the board is a call sign, else INFOPATH
  std::string directory;  // the board's directory below the root; empty when none resolves
};
TriggerMailLine ReadTriggerMailLine(const ToolConfig& config, const MailboxInit& init,
                                    std::string line, std::string* err = nullptr);

// The number of the last record of a list whose file name is `file`, 0 when none is.
std::int64_t FindMailFromEnd(const std::string& list, std::string_view file);

// The directory of an info board below INFOPATH ("GROUP" or "GROUP\BOARD"), through the
// renamings of convname.qdv and the board tree of bulletin.qdv; empty when none matches or
// the files are missing.
std::string ResolveInfoBoard(const ToolConfig& config, std::string board,
                             std::string* err = nullptr);

// What a save of a trigger file left unsaved, each line named by its first word.
struct TriggerSaveNote {
  std::vector<std::string> gone;                // changed lines whose mail has gone out
  std::vector<std::string> changedByForwarder;  // lines the forwarder changed meanwhile
  // Why a file was refused last in the save, as the platform gives it (dos_file.h); empty
  // when none was.
  std::string fileNotice;
  // Why no version of the file replaced was kept, or that it is a copy; empty otherwise.
  std::string versionNotice;
};

// Writes the rows the sysop changed back into the trigger file and closes the browser's
// files; every other line stays as the file has it, byte for byte, lines whose mail is not
// (yet) in its board's list included. An emptied trigger file is deleted. When the
// forwarder has written the file since it was read, the changes are merged into it line
// against line; `note` then gets the changes that were not saved. False when the file could
// not be written or deleted (it is then as before); nothing is shown.
[[nodiscard]] bool WriteTriggerFile(BrowserState& state, TriggerSaveNote* note = nullptr);

// The lines of a trigger file as the tool reads them (none when it is missing).
std::vector<std::string> ReadTriggerLines(const std::string& file, std::string* err = nullptr);

// A trigger file's lines as the tool reads them, and the bytes each takes in the file (its
// line end with it), so that a line nobody changed is written back byte for byte.
struct TriggerFileLines {
  std::vector<std::string> texts;
  std::vector<std::string> bytes;
};
TriggerFileLines ReadTriggerFileLines(const std::string& file, std::string* err = nullptr);

// The text of a trigger file made of `lines`: a line kept from the file `now` (its entry of
// `keptFrom`) as its bytes there, any other with a CR LF.
std::string TriggerText(const std::vector<std::string>& lines,
                        const std::vector<std::optional<std::size_t>>& keptFrom,
                        const TriggerFileLines& now);

}  // namespace dk
