#include "check/trigger_files_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>
#include <vector>

#include "boards/board_names.h"
#include "boards/trigger_file.h"
#include "db/record_layout.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/stream_file.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

// Rows read at a time: a list of any length costs the same memory.
constexpr std::size_t kRowsPerBlock = 8192;

// A board's list as the trigger lines find it, by the file-name field of each whole row
// (as FindMailFromEnd compares it); read once however many lines name it.
struct BoardList {
  bool exists = false;  // the board directory is there
  std::unordered_set<std::string> mailNames;
};

class BoardLists {
 public:
  const BoardList& Get(const std::string& directory, CheckReport& report) {
    auto [it, added] = lists_.try_emplace(UpperAscii(directory));
    if (added) {
      it->second.exists = IsDirectory(directory);
      if (it->second.exists) Read(directory + "\\LIST.QDV", it->second, report);
    }
    return it->second;
  }

 private:
  static void Read(const std::string& listFile, BoardList& board, CheckReport& report) {
    InputFile list;
    if (!list.Open(listFile)) return;
    report.FileRead();
    const std::size_t length = list_record::kLength;
    std::uint64_t rows = list.length() / length;
    std::string block;
    while (rows > 0) {
      const std::size_t inBlock =
          static_cast<std::size_t>(std::min<std::uint64_t>(rows, kRowsPerBlock));
      if (!list.Read(block, inBlock * length)) return;
      for (std::size_t at = 0; at < block.size(); at += length)
        board.mailNames.insert(block.substr(at, list_record::kFileName.width));
      rows -= inBlock;
    }
  }

  std::map<std::string, BoardList> lists_;
};

void CheckTriggerFile(const ToolConfig& config, const MailboxInit& init, const std::string& file,
                      BoardLists& lists, CheckReport& report) {
  TextInput in;
  if (!OpenTextFile(file, in)) {
    report.Add(file, "nicht lesbar");
    return;
  }
  report.FileRead();
  std::string line;
  for (std::int64_t number = 1; !in.AtEnd(); ++number) {
    ReadTextLine(in, line);
    const TriggerMailLine mail = ReadTriggerMailLine(config, init, line);
    const std::string where = "Zeile " + std::to_string(number) + ": ";
    const std::string directory = mail.listRoot + "\\" + mail.directory;
    const BoardList* board = mail.directory.empty() ? nullptr : &lists.Get(directory, report);
    if (!board || !board->exists) {
      report.Add(file, where + "Board " + mail.board + " gibt es nicht");
    } else if (mail.file.empty() || !board->mailNames.contains(mail.file)) {
      report.Add(file, where + "Mail " + mail.file + " steht nicht in der Liste von " + directory +
                           "\\LIST.QDV");
    }
  }
}

}  // namespace

void CheckTriggerFiles(const ToolConfig& config, const MailboxInit& init, CheckReport& report) {
  const std::string root = config.mailboxPath + "FWD";
  std::vector<std::string> names;
  if (!ListDirectory(root, names)) return;
  BoardLists lists;
  // The names the board scan lists, each cut to eight characters as the mailbox names them.
  std::set<std::string> seen;
  for (const std::string& entry : names) {
    const std::string name = entry.substr(0, 8);
    if (!IsTriggerName(name) || !seen.insert(UpperAscii(name)).second) continue;
    const char kind = UpperAscii(name.substr(0, 1))[0];
    // THEBOX lines name no mail of this mailbox's boards.
    if (kind != 'U' && kind != 'I') continue;
    CheckTriggerFile(config, init, root + "\\" + name + ".QDV", lists, report);
  }
}

}  // namespace dk
