#include "boards/trigger_file.h"

#include <map>

#include "db/database.h"
#include "db/record_layout.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "ui/callsign.h"
#include "ui/number_format.h"
#include "ui/plain_name.h"
#include "ui/text_helpers.h"

namespace dk {

namespace {

// A THEBOX row keeps its remainder in the flags field and the separator after it.
constexpr FieldRange kTheboxRemainder{62, 16};

struct TriggerRow {
  std::string row;
  std::string link;
  std::string mailFilePath;
};

// A row of a damaged list may hold line ends inside its fields; written into the trigger
// file they would split the row's line, so they become blanks there.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

std::string LinkRecord(std::string_view number, std::string_view remainder) {
  std::string link(link_record::kLength, '\0');
  PutField(link, link_record::kNumber, number);
  PutField(link, link_record::kRemainder, remainder);
  link[30] = '\r';
  link[31] = '\n';
  return link;
}

std::string WithLineEnd(std::string row) {
  row.resize(list_record::kTextLength, '\0');
  return row + "\r\n";
}

// The words of a line are separated by single blanks.
std::string NextWord(std::string& rest) {
  std::string word = rest;
  SplitAtFirst(word, rest, ' ');
  return word;
}

// Board lists looked up while one trigger file is read, each read from disk once.
class ListCache {
 public:
  const std::string& Get(const std::string& listName) {
    auto [it, added] = lists_.try_emplace(UpperAscii(listName));
    if (added) ReadWholeFile(listName, it->second);
    return it->second;
  }

 private:
  std::map<std::string, std::string> lists_;
};

bool MailRow(const ToolConfig& config, const MailboxInit& init, ListCache& lists, std::string line,
             TriggerRow& out) {
  const TriggerMailLine mail = ReadTriggerMailLine(config, init, std::move(line));
  if (mail.directory.empty()) return false;
  // The file word names a file only when it cannot point out of the board.
  out.mailFilePath =
      IsPlainName(mail.file) ? mail.listRoot + "\\" + mail.directory + "\\" + mail.file : "";

  const std::string& list = lists.Get(mail.listRoot + "\\" + mail.directory + "\\LIST.QDV");
  const std::int64_t number = mail.file.empty() ? 0 : FindMailFromEnd(list, mail.file);
  if (number == 0) return false;
  out.row = WithLineEnd(list.substr((number - 1) * list_record::kLength, list_record::kTextLength));
  out.link = LinkRecord(DecimalText(static_cast<double>(number)), mail.remainder);
  return true;
}

TriggerRow TheboxRow(std::string line) {
  std::string rest = line;
  std::string words[6];
  for (std::string& word : words) word = NextWord(rest);
  std::string bid = words[5];
  if (!bid.empty() && bid[0] == '$') bid.erase(0, 1);
  if (bid.size() > 12) bid.erase(0, bid.size() - 12);
  std::string further = "-";
  if (words[0] == "M") further = NextWord(rest);

  TriggerRow out;
  std::string row(list_record::kLength, '\0');
  PutField(row, list_record::kEntryName, words[0]);
  PutField(row, list_record::kFrom, words[4]);
  PutField(row, list_record::kBid, bid);
  PutField(row, kTheboxRemainder, rest);
  PutField(row, list_record::kTitle, further);
  out.row = WithLineEnd(row);
  out.link = LinkRecord("", "");
  return out;
}

// One board-tree line's claim on the board name, as a directory below INFOPATH.
std::string MatchBoardTree(const std::string& board, const std::string& group,
                           const std::string& sub) {
  std::string directory;
  if (board[0] != '*') {
    if (group == board) {
      directory = group;
    } else if (sub == board) {
      directory = group + "\\" + sub;
    }
  } else {
    const std::string_view tail = std::string_view(board).substr(1);
    if (group.size() > 2 && std::string_view(group).substr(1) == tail) {
      directory = group;
    } else if (sub.size() > 2 && std::string_view(sub).substr(1) == tail) {
      directory = group + "\\" + sub;
    }
  }
  return directory;
}

std::string ApplyRenamings(const ToolConfig& config, std::string board) {
  TextInput in;
  if (!OpenTextFile(config.mailboxPath + "convname.qdv", in)) return board;
  std::string line;
  while (!in.AtEnd()) {
    ReadTextLine(in, line);
    std::string name = UpperAscii(line);
    std::string replacement;
    SplitAtFirst(name, replacement, ' ');
    if (name == board) board = replacement;
  }
  return board;
}

}  // namespace

TriggerMailLine ReadTriggerMailLine(const ToolConfig& config, const MailboxInit& init,
                                    std::string line) {
  TriggerMailLine mail;
  std::string rest;
  SplitAtFirst(line, rest, '/');
  mail.board = line;
  mail.file = NextWord(rest);
  NextWord(rest);  // the size: the list has it
  mail.remainder = rest;
  const bool userMail = ClassifyCallsign(mail.board) > 0;
  mail.directory = userMail ? mail.board : ResolveInfoBoard(config, mail.board);
  mail.listRoot = userMail ? init.userPath : init.infoPath;
  return mail;
}

std::int64_t FindMailFromEnd(const std::string& list, std::string_view file) {
  const std::size_t length = list_record::kLength;
  for (std::size_t n = list.size() / length; n >= 1; --n) {
    if (std::string_view(list).substr((n - 1) * length, list_record::kFileName.width) == file)
      return static_cast<std::int64_t>(n);
  }
  return 0;
}

void ReadTriggerFile(const ToolConfig& config, const MailboxInit& init, BoardLevel& level) {
  level.triggerKind = UpperAscii(level.enteredName.substr(0, 1));
  level.lineCount = 0;
  level.mailFilePaths.clear();
  level.linkListOpen = true;
  const std::string& kind = level.triggerKind;

  TextInput in;
  OpenTextFile(level.scanRoot + ".QDV", in);
  ListCache lists;
  std::string rows;
  std::string links;
  std::string line;
  while (!in.AtEnd()) {
    ReadTextLine(in, line);
    TriggerRow row;
    if (kind == "U" || kind == "I") {
      if (!MailRow(config, init, lists, line, row)) continue;
    } else if (kind == "M") {
      row = TheboxRow(line);
    } else {
      continue;
    }
    rows += row.row;
    links += row.link;
    level.mailFilePaths.push_back(row.mailFilePath);
  }
  const std::string workList = BoardWorkListName(config);
  const std::string linkList = TriggerLinkListName(config);
  // Both lists or neither: a row must never be read with another row's link.
  if (!ReplaceFile(workList, rows, false) || !ReplaceFile(linkList, links, false)) {
    DeleteFile(workList);
    DeleteFile(linkList);
    level.mailFilePaths.clear();
  }
}

std::string ResolveInfoBoard(const ToolConfig& config, std::string board) {
  board = ApplyRenamings(config, UpperAscii(board));
  if (board.empty()) return "";
  TextInput in;
  if (!OpenTextFile(config.mailboxPath + "bulletin.qdv", in)) return "";
  std::string group;
  std::string sub;
  std::string line;
  while (!in.AtEnd()) {
    ReadTextLine(in, line);
    // An empty line names nothing and does not end a group.
    if (line.empty() || line[0] == ';') continue;
    line = UpperAscii(line);
    const std::string word = line.substr(0, line.find(' ', 1));
    if (word[0] != ' ') {
      group = word;
      sub.clear();
    } else {
      sub = word.substr(1);
      // A board line before the first group line belongs to no group.
      if (group.empty()) continue;
    }
    const std::string directory = MatchBoardTree(board, group, sub);
    if (directory.empty()) continue;
    if (!IsPlainName(group) || (directory != group && !IsPlainName(sub))) return "";
    return directory;
  }
  return "";
}

bool WriteTriggerFile(BrowserState& state) {
  const std::string& kind = state.board.triggerKind;
  const bool mailKind = kind == "U" || kind == "I";
  const std::string file = state.board.scanRoot + ".QDV";
  // Lines of other kinds never became rows: writing the rows would lose them all.
  if (!mailKind && kind != "M") {
    state.db.Close();
    return true;
  }
  std::string text;
  std::string line;
  RecordView view;
  for (std::int64_t n = 1; n <= state.db.recordCount; ++n) {
    state.ReadAndDecode(n, view);
    const std::string& name = view.fileNameText;
    if (name.empty() || name[0] == ' ') continue;
    if (mailKind) {
      line = view.boardText + "/" + name + " " + view.bytesShort;
      if (!view.remainderText.empty()) line += " " + view.remainderText;
    } else {
      line = name + " @ THEBOX < " + view.callText + " $" + view.bidText;
      if (name == "M") line += " " + view.titleText;
      const std::string_view remainder = FieldBytes(state.db.record, kTheboxRemainder);
      line += " " + std::string(remainder.substr(0, remainder.find('\0')));
    }
    text += OneLine(line) + "\r\n";
  }
  state.db.Close();
  if (text.empty()) return !FileExists(file) || DeleteFile(file);
  return ReplaceFile(file, text);
}

}  // namespace dk
