// The records that live for the whole run: the settings, the init values, the board
// level, the browser's remembered values and dialog texts, and which of the main loop's
// re-entry points comes next. The operations of every folder get the ones they use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "platform/file_stamp.h"

namespace dk {

inline constexpr const char* kVersionText = "1.1e";

// The tool's own settings from DPKR.CFG.
struct ToolConfig {
  std::string mailboxPath;  // normally ends in "\"; file names are appended directly
  std::string editorCommand;
  double hostOs = 0;    // 1 MS-DOS, 2 Linux, 3 Win32
  double autosave = 0;  // 1 = on
};

// The values read from the mailbox's init.qdv.
struct MailboxInit {
  std::string boxAddress;
  std::string boxHeader;  // with its square brackets
  std::string sysopCall;
  std::string myCall;
  std::string userPath;
  std::string infoPath;
  std::string rawCall;  // the upper-cased MYCALL value, MYCALL derives from it
  bool systemFilesMissing = false;
};

// Where in the board tree of items 4 to 6 the browser is. The position in the tree (root,
// sub-path, depth, name entered) changes only through the operations below; the board scan
// fills in what it found at the level.
struct BoardLevel {
  std::string scanRoot;                    // directory of the level shown
  std::string subPath;                     // "\" + name for each level entered
  int depth = 0;                           // levels entered
  std::string enteredName;                 // name of the entry row entered last
  std::int64_t lineCount = 0;              // entry rows at the top of the board work list
  std::string triggerKind;                 // first letter of the trigger file shown, or empty
  bool listSeen = false;                   // the level shown has a LIST.QDV of its own
  std::optional<FileStamp> listStamp;      // of that LIST.QDV as the scan read it
  bool linkListOpen = false;               // the trigger link list exists
  std::string scanNotice;                  // why the scan left a file of the level unread
  std::vector<std::string> mailFilePaths;  // per row inside a trigger file
  // Inside a trigger file: its lines and stamp as read (the empty stamp when it was
  // missing), and the line each row came from.
  std::vector<std::string> triggerLines;
  std::vector<std::size_t> triggerRowLines;
  std::optional<FileStamp> triggerStamp;

  // One level down, into the entry row `name`.
  void Enter(const std::string& name) {
    depth += 1;
    subPath += "\\" + name;
    enteredName = name;
  }
  // One level up.
  void StepOut() {
    depth -= 1;
    const std::size_t cut = subPath.rfind('\\');
    subPath.resize(cut == std::string::npos ? 0 : cut);
  }
  // The tree is shown from its top the next time it is opened.
  void StartAtTop() { depth = 0; }
  // The main screen forgets the levels entered.
  void ClearSubPath() { subPath.clear(); }
  // The level to show: the sub-path below `root` (USERPATH, INFOPATH or the FWD directory).
  void ShowBelow(const std::string& root) { scanRoot = root + subPath; }
  // The last component of the sub-path in upper case: the board whose mails are shown, as
  // the mailbox writes its name into its files. DOS lists directory names in upper case, so
  // a directory spelled in lower case on the host still names the board in upper case.
  std::string CurrentBoard() const {
    const std::size_t cut = subPath.rfind('\\');
    return UpperAscii(cut == std::string::npos ? subPath : subPath.substr(cut + 1));
  }
};

// Browser values that outlive one opening of the browser.
struct BrowserMemory {
  std::int64_t currentRecord = 0;
  std::int64_t topRecord = 0;
  int detailMode = 0;
  int fieldCursor = 1;
};

// Texts and choices offered again the next time a dialog opens.
struct Remembered {
  std::string searchTerm;
  int searchMode = 0;
  std::string gotoText;
  std::string importName;
  std::string forwardName;
  int configChoice = 0;
  int osChoice = 0;
};

// Which of the main loop's re-entry points comes next.
enum class Next { MainScreen, RunMenuChoice, Exit };

}  // namespace dk
