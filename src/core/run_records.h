// The records that live for the whole run: the settings, the init values, the board
// level, the browser's remembered values and dialog texts, and which of the main loop's
// re-entry points comes next. The operations of every folder get the ones they use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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

// What the board scan found at the level it shows.
struct LevelFound {
  std::int64_t lineCount = 0;              // entry rows at the top of the board work list
  std::string triggerKind;                 // first letter of the trigger file shown, or empty
  bool listSeen = false;                   // the level shown has a LIST.QDV of its own
  std::optional<FileStamp> listStamp;      // of that LIST.QDV as the scan read it
  std::string listTail;                    // its bytes after the last whole line
  bool linkListOpen = false;               // the trigger link list exists
  std::string scanNotice;                  // why the scan left a file of the level unread
  std::vector<std::string> mailFilePaths;  // per row inside a trigger file
  // Inside a trigger file: its lines and stamp as read (the empty stamp when it was
  // missing), and the line each row came from.
  std::vector<std::string> triggerLines;
  std::vector<std::size_t> triggerRowLines;
  std::optional<FileStamp> triggerStamp;
  // Why, when the scan could not make the work list: the opening of the browser, which
  // finds it missing, says so with it.
  std::string workListNotice;
};

// Where in a board tree (user mail, info mail, trigger files) the browser is. The position in the
// tree (root, sub-path, depth, name entered) changes only through the steps below; the board scan
// records what it found at the level with ShowLevel.
class BoardLevel {
 public:
  const std::string& scanRoot() const { return scanRoot_; }        // directory of the level shown
  const std::string& subPath() const { return subPath_; }          // "\" + name per level entered
  int depth() const { return depth_; }                             // levels entered
  const std::string& enteredName() const { return enteredName_; }  // entry row entered last

  const LevelFound& found() const { return found_; }
  std::int64_t lineCount() const { return found_.lineCount; }
  const std::string& triggerKind() const { return found_.triggerKind; }
  bool listSeen() const { return found_.listSeen; }
  const std::optional<FileStamp>& listStamp() const { return found_.listStamp; }
  const std::string& listTail() const { return found_.listTail; }
  bool linkListOpen() const { return found_.linkListOpen; }
  const std::string& scanNotice() const { return found_.scanNotice; }
  const std::string& workListNotice() const { return found_.workListNotice; }
  const std::vector<std::string>& mailFilePaths() const { return found_.mailFilePaths; }
  const std::vector<std::string>& triggerLines() const { return found_.triggerLines; }
  const std::vector<std::size_t>& triggerRowLines() const { return found_.triggerRowLines; }
  const std::optional<FileStamp>& triggerStamp() const { return found_.triggerStamp; }

  // One level down, into the entry row `name`.
  void Enter(const std::string& name) {
    depth_ += 1;
    subPath_ += "\\" + name;
    enteredName_ = name;
  }
  // One level up.
  void StepOut() {
    depth_ -= 1;
    const std::size_t cut = subPath_.rfind('\\');
    subPath_.resize(cut == std::string::npos ? 0 : cut);
  }
  // The tree is shown from its top the next time it is opened.
  void StartAtTop() { depth_ = 0; }
  // The main screen forgets the levels entered.
  void ClearSubPath() { subPath_.clear(); }
  // The level to show: the sub-path below `root` (USERPATH, INFOPATH or the FWD directory).
  void ShowBelow(const std::string& root) { scanRoot_ = root + subPath_; }
  // What the board scan found at the level shown.
  void ShowLevel(LevelFound found) { found_ = std::move(found); }
  // The browser closed: the link list is gone and the scan's notice is no longer shown.
  void CloseLevel() {
    found_.linkListOpen = false;
    found_.scanNotice.clear();
  }

  // The last component of the sub-path in upper case: the board whose mails are shown, as
  // the mailbox writes its name into its files. DOS lists directory names in upper case, so
  // a directory spelled in lower case on the host still names the board in upper case.
  std::string CurrentBoard() const {
    const std::size_t cut = subPath_.rfind('\\');
    return UpperAscii(cut == std::string::npos ? subPath_ : subPath_.substr(cut + 1));
  }

 private:
  std::string scanRoot_;
  std::string subPath_;
  int depth_ = 0;
  std::string enteredName_;
  LevelFound found_;
};

// What the browser shows: the list of records, or the current record in full.
enum class DetailMode { kList, kDetail };

// Browser values that outlive one opening of the browser.
struct BrowserMemory {
  std::int64_t currentRecord = 0;
  std::int64_t topRecord = 0;
  DetailMode detailMode = DetailMode::kList;
  int fieldCursor = 1;
  // The outcome of a save after which the database is opened anew, told by that opening.
  std::string savedNotice;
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
