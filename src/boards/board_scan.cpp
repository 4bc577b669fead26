#include "boards/board_scan.h"

#include <utility>
#include <vector>

#include "boards/board_names.h"
#include "boards/trigger_file.h"
#include "db/database.h"
#include "db/record_layout.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_stamp.h"
#include "platform/lock_file.h"
#include "text/number_format.h"
#include "text/text_helpers.h"
#include "ui/colour_roles.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

// What an entry row shows of one board's list or one trigger file.
struct EntryValues {
  double count = 0;
  double size = 0;
  double total = 0;
};

// Entry rows hold numbers as decimal text, NUL-padded, with 0 as an empty field.
std::string NumberText(double value, std::size_t cut) {
  if (value == 0) return "";
  return DecimalText(value).substr(0, cut);
}

std::string EntryRow(std::string_view name, const EntryValues& values, std::string_view kindText) {
  std::string row(list_record::kLength, '\0');
  PutField(row, list_record::kEntryName, name);
  PutField(row, list_record::kFrom, NumberText(values.count, 8));
  PutField(row, list_record::kBid, kindText);
  PutField(row, list_record::kFlags, NumberText(values.size, 6));
  PutField(row, list_record::kTitle, NumberText(values.total, 20));
  row[126] = '\r';
  row[127] = '\n';
  return row;
}

// The size code of a mail-list line as the mailbox computes it, digit by digit, whatever
// characters the field holds.
double SizeCode(std::string_view line) {
  return static_cast<double>(Base128Value(FieldBytes(line, list_record::kSize)));
}

// Count, length and size total of a board's LIST.QDV. What was gathered before a failure
// (no such file, a line too short for its size code) stands.
EntryValues ReadBoardList(const std::string& listName, std::string* err) {
  EntryValues values;
  TextInput in;
  if (!OpenTextFile(listName, in, FileRole::kMailbox, err)) return values;
  values.size = static_cast<double>(in.data.size());
  std::string line;
  while (!in.AtEnd()) {
    ReadTextLine(in, line);
    ++values.count;
    if (line.size() < 60) break;
    values.total += SizeCode(line);
  }
  return values;
}

// The second word of a trigger line read as a number: the mail's size.
double SecondWordValue(std::string_view line) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return 0;
  std::string_view word = line.substr(blank + 1);
  return NumericValue(word.substr(0, word.find(' ')));
}

// Count, length and total of a trigger file: user and info triggers add up the sizes of
// their mails, other kinds show the file's length.
EntryValues ReadTriggerTotals(const std::string& fileName, char kindLetter, std::string* err) {
  EntryValues values;
  TextInput in;
  if (!OpenTextFile(fileName, in, FileRole::kMailbox, err)) return values;
  values.size = static_cast<double>(in.data.size());
  const bool mailKind = kindLetter == 'U' || kindLetter == 'I';
  std::string line;
  while (!in.AtEnd()) {
    ReadTextLine(in, line);
    ++values.count;
    values.total = mailKind ? values.total + SecondWordValue(line) : values.size;
  }
  return values;
}

std::string_view TriggerKindText(char kindLetter) {
  switch (kindLetter) {
    case 'U':
      return "Usermails";
    case 'I':
      return "Infomails";
    case 'M':
      return "Thebox data";
    default:
      return "Unbekannt";
  }
}

// Entry rows of the level, in the order the file system lists its entries.
void ScanEntries(const BoardLevel& board, DatabaseKind kind,
                 const std::vector<std::string>& listing, LevelFound& found, std::string& rows,
                 std::string* err) {
  const std::string& root = board.scanRoot();
  const DirectoryRun run(root);
  for (const std::string& entry : listing) {
    // A DepotKeeper's lock (a stale one, or another tool's) is no board of the level.
    if (IsLockFileName(entry)) continue;
    std::string name = entry.substr(0, 8);
    if (kind == DatabaseKind::kTriggers) {
      if (!IsTriggerName(name)) continue;
      const char letter = UpperAscii(name.substr(0, 1))[0];
      EntryValues values = ReadTriggerTotals(root + "\\" + name + ".QDV", letter, err);
      rows += EntryRow(name, values, TriggerKindText(letter));
    } else {
      if (EqualNoCase(name, "LIST.QDV")) {
        found.listSeen = true;
        continue;
      }
      if (!IsBoardName(name)) continue;
      rows += EntryRow(name, ReadBoardList(root + "\\" + name + "\\LIST.QDV", err), "");
    }
    ++found.lineCount;
  }
}

// The level's own mail list, record by record as it stands, and its stamp as read. A list
// the mailbox wrote while it was read is read again; when it keeps changing, the stamp from
// before the last reading stays, and the save merges with the list as it is then. False
// when it cannot be read.
bool ReadOwnMailRows(const std::string& listName, std::string& mailRows,
                     std::optional<FileStamp>& stamp, std::string& tail, std::string* err) {
  constexpr int kReadings = 3;
  std::string list;
  for (int reading = 1;; ++reading) {
    stamp = SettledStampOf(listName);
    if (!ReadWholeFile(listName, list, FileRole::kMailbox, err)) return false;
    if (reading == kReadings || StampOf(listName) == stamp) break;
  }
  mailRows.assign(list, 0, list.size() / list_record::kLength * list_record::kLength);
  tail.assign(list, mailRows.size());
  return true;
}

// What the scan refused to read (a FIFO as the level's list or trigger file) is shown
// while the level is. When the work list itself could not be made, the notice goes to the
// opening of the browser, which says so.
void KeepScanNotice(const ToolConfig& config, LevelFound& found, std::string refusal) {
  const bool made = FileLength(BoardWorkListName(config), &refusal).has_value();
  (made ? found.scanNotice : found.workListNotice) = std::move(refusal);
}

}  // namespace

void BoardScan(Console& console, const ToolConfig& config, const MailboxInit& init,
               BoardLevel& board, DatabaseKind kind) {
  WriteAt(console, kHeadingRow, 1, ColourRole::kHeading, "Datenbank durchsuchen");
  ShowPleaseWait(console);
  // What an earlier scan found and this one does not look at (a trigger file's rows when
  // a board level is shown) stays as it was.
  LevelFound found = board.found();
  found.lineCount = 0;
  found.triggerKind.clear();
  found.listSeen = false;
  found.listStamp.reset();
  found.listTail.clear();
  found.scanNotice.clear();
  found.workListNotice.clear();
  std::string refusal;  // the browser shows what this scan refused, nothing older
  // The working lists live in the mailbox's temp directory; a fresh mailbox may lack it.
  (void)CreateDirectory(config.mailboxPath + "temp", &refusal);  // writing the list below tells

  if (kind == DatabaseKind::kTriggers && board.depth() >= 1) {
    ReadTriggerFile(config, init, board, found, &refusal);
    KeepScanNotice(config, found, refusal);
    board.ShowLevel(std::move(found));
    return;
  }

  // A level that cannot be listed shows as a level without entries.
  std::vector<std::string> listing;
  ListDirectory(board.scanRoot(), listing, &refusal);
  std::string rows;
  ScanEntries(board, kind, listing, found, rows, &refusal);
  if (kind != DatabaseKind::kTriggers) {
    // A list that is there but cannot be read counts as none: a save must never write an
    // empty list over the one it could not read.
    std::string mailRows;
    if (found.listSeen && !ReadOwnMailRows(board.scanRoot() + "\\LIST.QDV", mailRows,
                                           found.listStamp, found.listTail, &refusal))
      found.listSeen = false;
    if (!found.listSeen && board.depth() > 0) {
      rows += "n/a" + std::string(125, ' ');
      ++found.lineCount;
    }
    rows += mailRows;
  }
  // Never leave the list of another level behind: a save would write its rows here. The
  // list is a working file, made anew by every scan: it needs no flush to disk.
  const std::string workList = BoardWorkListName(config);
  if (!ReplaceFile(workList, rows, FileRole::kWorking, &refusal))
    (void)DeleteFile(workList, &refusal);
  KeepScanNotice(config, found, refusal);
  board.ShowLevel(std::move(found));
}

}  // namespace dk
