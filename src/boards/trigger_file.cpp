#include "boards/trigger_file.h"

#include <map>
#include <optional>

#include "boards/trigger_merge.h"
#include "boards/trigger_versions.h"
#include "db/database.h"
#include "db/record_layout.h"
#include "db/record_writes.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_stamp.h"
#include "text/callsign.h"
#include "text/number_format.h"
#include "text/plain_name.h"
#include "text/text_helpers.h"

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
  const std::string& Get(const std::string& listName, std::string* err) {
    auto [it, added] = lists_.try_emplace(UpperAscii(listName));
    if (added) ReadWholeFile(listName, it->second, FileRole::kMailbox, err);
    return it->second;
  }

 private:
  std::map<std::string, std::string> lists_;
};

bool MailRow(const ToolConfig& config, const MailboxInit& init, ListCache& lists, std::string line,
             TriggerRow& out, std::string* err) {
  const TriggerMailLine mail = ReadTriggerMailLine(config, init, std::move(line), err);
  if (mail.directory.empty()) return false;
  // The file word names a file only when it cannot point out of the board.
  out.mailFilePath =
      IsPlainName(mail.file) ? mail.listRoot + "\\" + mail.directory + "\\" + mail.file : "";

  const std::string& list = lists.Get(mail.listRoot + "\\" + mail.directory + "\\LIST.QDV", err);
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

std::string ApplyRenamings(const ToolConfig& config, std::string board, std::string* err) {
  TextInput in;
  if (!OpenTextFile(config.mailboxPath + "convname.qdv", in, FileRole::kMailbox, err)) return board;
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
                                    std::string line, std::string* err) {
  TriggerMailLine mail;
  std::string rest;
  SplitAtFirst(line, rest, '/');
  mail.board = line;
  mail.file = NextWord(rest);
  NextWord(rest);  // the size: the list has it
  mail.remainder = rest;
  const bool userMail = ClassifyCallsign(mail.board) > 0;
  mail.directory = userMail ? mail.board : ResolveInfoBoard(config, mail.board, err);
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

void ReadTriggerFile(const ToolConfig& config, const MailboxInit& init, const BoardLevel& level,
                     LevelFound& found, std::string* err) {
  found.triggerKind = UpperAscii(level.enteredName().substr(0, 1));
  found.lineCount = 0;
  found.mailFilePaths.clear();
  found.linkListOpen = true;
  const std::string& kind = found.triggerKind;

  const std::string file = level.scanRoot() + ".QDV";
  // A missing file has the empty stamp: the forwarder may make it before the save.
  found.triggerStamp = SettledStampOf(file).value_or(FileStamp{});
  found.triggerLines = ReadTriggerLines(file, err);
  if (StampOf(file).value_or(FileStamp{}) != found.triggerStamp) {
    // Written while it was read: read once more; a save merges with whatever it is then.
    found.triggerStamp = SettledStampOf(file).value_or(FileStamp{});
    found.triggerLines = ReadTriggerLines(file, err);
  }
  found.triggerRowLines.clear();
  ListCache lists;
  std::string rows;
  std::string links;
  for (std::size_t lineNumber = 0; lineNumber < found.triggerLines.size(); ++lineNumber) {
    const std::string& line = found.triggerLines[lineNumber];
    TriggerRow row;
    if (kind == "U" || kind == "I") {
      if (!MailRow(config, init, lists, line, row, err)) continue;
    } else if (kind == "M") {
      row = TheboxRow(line);
    } else {
      continue;
    }
    rows += row.row;
    links += row.link;
    found.mailFilePaths.push_back(row.mailFilePath);
    found.triggerRowLines.push_back(lineNumber);
  }
  const std::string workList = BoardWorkListName(config);
  const std::string linkList = TriggerLinkListName(config);
  // Both lists or neither: a row must never be read with another row's link.
  if (!ReplaceFile(workList, rows, FileRole::kWorking, err) ||
      !ReplaceFile(linkList, links, FileRole::kWorking, err)) {
    (void)DeleteFile(workList, err);
    (void)DeleteFile(linkList, err);
    found.mailFilePaths.clear();
    found.triggerRowLines.clear();
  }
}

std::string ResolveInfoBoard(const ToolConfig& config, std::string board, std::string* err) {
  board = ApplyRenamings(config, UpperAscii(board), err);
  if (board.empty()) return "";
  TextInput in;
  if (!OpenTextFile(config.mailboxPath + "bulletin.qdv", in, FileRole::kMailbox, err)) return "";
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

TriggerFileLines ReadTriggerFileLines(const std::string& file, std::string* err) {
  TriggerFileLines lines;
  TextInput in;
  OpenTextFile(file, in, FileRole::kMailbox, err);
  std::string line;
  while (!in.AtEnd()) {
    const std::size_t start = in.pos;
    ReadTextLine(in, line);
    lines.texts.push_back(line);
    lines.bytes.push_back(in.data.substr(start, in.pos - start));
  }
  return lines;
}

std::string TriggerText(const std::vector<std::string>& lines,
                        const std::vector<std::optional<std::size_t>>& keptFrom,
                        const TriggerFileLines& now) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<std::size_t>& kept = keptFrom[i];
    text += kept ? now.bytes[*kept] : lines[i] + "\r\n";
  }
  return text;
}

std::vector<std::string> ReadTriggerLines(const std::string& file, std::string* err) {
  std::vector<std::string> lines;
  TextInput in;
  OpenTextFile(file, in, FileRole::kMailbox, err);
  std::string line;
  while (!in.AtEnd()) {
    ReadTextLine(in, line);
    lines.push_back(line);
  }
  return lines;
}

namespace {

// The line a row is written back as; none for a row deleted in the browser.
std::optional<std::string> TriggerLineOf(BrowserState& state, std::int64_t n, RecordView& view) {
  const bool mailKind = state.board().triggerKind() != "M";
  state.ReadAndDecode(n, view);
  const std::string& name = view.fileNameText;
  if (name.empty() || name[0] == ' ') return std::nullopt;
  std::string line;
  if (mailKind) {
    line = view.boardText + "/" + name + " " + view.bytesShort;
    if (!view.remainderText.empty()) line += " " + view.remainderText;
  } else {
    line = name + " @ THEBOX < " + view.callText + " $" + view.bidText;
    if (name == "M") line += " " + view.titleText;
    const std::string_view remainder = FieldBytes(state.db.record, kTheboxRemainder);
    line += " " + std::string(remainder.substr(0, remainder.find('\0')));
  }
  return OneLine(line);
}

// The rows the sysop changed in this opening, as changes of the lines they came from.
std::vector<TriggerLineChange> ChangedTriggerLines(BrowserState& state) {
  std::vector<TriggerLineChange> changes;
  const std::vector<std::size_t>& lineOfRow = state.board().triggerRowLines();
  RecordView view;
  std::string record;
  for (const auto& [n, written] : state.db.writes.records()) {
    if (n < 1 || n > static_cast<std::int64_t>(lineOfRow.size())) continue;
    state.db.file.Read(n, record);
    if (HashBytes(record) == written.oldHash) continue;
    changes.push_back({lineOfRow[static_cast<std::size_t>(n - 1)], TriggerLineOf(state, n, view)});
  }
  return changes;
}

constexpr int kMergeAttempts = 3;

// The lines named by their first word: the board and mail they queue.
std::vector<std::string> FirstWords(const std::vector<std::string>& asRead,
                                    const std::vector<std::size_t>& lines) {
  std::vector<std::string> words;
  for (std::size_t line : lines) words.push_back(asRead[line].substr(0, asRead[line].find(' ')));
  return words;
}

// The sysop's changes merged three ways into the file as the forwarder has left it; every
// line he did not change stays as the file has it. The file replaced is kept as a version,
// with the lines the save took out and changed.
bool MergeIntoTriggerFile(BrowserState& state, const std::string& file,
                          const std::vector<TriggerLineChange>& changes, TriggerSaveNote& note) {
  const std::vector<std::string>& asRead = state.board().triggerLines();
  TriggerVersion version;
  version.Prepare(file);
  for (int attempt = 0; attempt < kMergeAttempts; ++attempt) {
    const std::optional<FileStamp> before = SettledStampOf(file);
    const TriggerFileLines now = ReadTriggerFileLines(file, &note.fileNotice);
    const TriggerMerge merge = MergeTriggerLines(asRead, changes, now.texts);
    std::vector<TriggerEdit> edits = EditsOfMerge(now.texts, merge);
    auto done = [&] {
      note.gone = FirstWords(asRead, merge.dropped);
      note.changedByForwarder = FirstWords(asRead, merge.changedByForwarder);
      return true;
    };
    // Every change was the forwarder's already or has gone out: the file stays as it is.
    if (edits.empty()) return done();
    PendingVersion* pending = version.Start(TriggerOperation::kSave, std::move(edits));
    const ReplaceOutcome outcome =
        ReplaceTriggerText(file, TriggerText(merge.lines, merge.keptFrom, now), version, pending,
                           before, &note.fileNotice);
    if (outcome == ReplaceOutcome::kDone) note.versionNotice = version.Finish();
    switch (outcome) {
      case ReplaceOutcome::kDone:
        return done();
      case ReplaceOutcome::kFailed:
        return false;
      case ReplaceOutcome::kChanged:
        break;
    }
  }
  return false;
}

}  // namespace

bool WriteTriggerFile(BrowserState& state, TriggerSaveNote* note) {
  const std::string& kind = state.board().triggerKind();
  const bool mailKind = kind == "U" || kind == "I";
  const std::string file = state.board().scanRoot() + ".QDV";
  TriggerSaveNote ownNote;
  TriggerSaveNote& saved = note ? *note : ownNote;
  saved = {};
  // Lines of other kinds never became rows: writing the rows would lose them all.
  if (!mailKind && kind != "M") {
    state.db.Close();
    return true;
  }
  // Only the lines the sysop changed are written anew; with none the file stays as it is.
  const std::vector<TriggerLineChange> changes = ChangedTriggerLines(state);
  const bool ok = changes.empty() || MergeIntoTriggerFile(state, file, changes, saved);
  state.db.Close();
  return ok;
}

}  // namespace dk
