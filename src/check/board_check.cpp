#include "check/board_check.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "check/file_kind.h"
#include "check/mail_file_check.h"
#include "check/working_files_check.h"
#include "db/record_layout.h"
#include "db/record_view.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/lock_file.h"
#include "platform/stream_file.h"
#include "platform/temporary_names.h"
#include "text/plain_name.h"

namespace dk {

namespace {

constexpr std::string_view kListName = "LIST.QDV";

std::string LineText(std::int64_t line) {
  return "Zeile " + std::to_string(line);
}

// Rows read at a time: a list of any length is checked in the same memory.
constexpr std::int64_t kRowsPerBlock = 8192;

// The list's rows, each checked against the mail file it names, and which listing entries
// they name.
class ListRows {
 public:
  ListRows(const DirectoryFiles& board, const std::string& directory, CheckReport& report)
      : board_(board), directory_(directory), report_(report) {}

  void Check(std::string_view record, std::int64_t line) {
    if (record.substr(list_record::kTextLength) != "\r\n")
      report_.Add(ListFile(), LineText(line) + " endet nicht mit CR LF");
    DecodeRecord(DatabaseKind::kUserMail, record, line, ListContext{}, {}, row_);
    // The purge and the save take the mail's name so.
    const std::string name = row_.fileNameText.substr(0, 7);
    if (!IsPlainName(name)) {
      report_.Add(ListFile(), LineText(line) + " nennt keine Maildatei");
      return;
    }
    const std::string mailFile = directory_ + "\\" + name;
    // The first row naming each mail file: a purge of one of two rows naming a file would
    // take the other's mail.
    if (const auto [first, isFirst] = firstRow_.emplace(UpperAscii(name), line); !isFirst) {
      report_.Add(mailFile, LineText(first->second) + " und " + LineText(line) +
                                " der LIST.QDV nennen dieselbe Maildatei");
      return;
    }
    const std::optional<std::size_t> index = board_.Find(name);
    if (!index) {
      report_.Add(mailFile, "Maildatei fehlt (" + LineText(line) + " der LIST.QDV)");
      return;
    }
    named_.insert(*index);
    // A name from a row is never followed as a link, and what is no file is never opened.
    const FileType type = board_.TypeOf(*index);
    if (type != FileType::kRegular) {
      report_.Add(mailFile, "ist " + KindName(type) + ", keine Maildatei (" + LineText(line) +
                                " der LIST.QDV)");
      return;
    }
    CheckMailFile(board_, *index, mailFile, row_, line, report_);
  }

  std::string ListFile() const { return directory_ + "\\" + std::string(kListName); }
  std::unordered_set<std::size_t> TakeNamed() { return std::move(named_); }

 private:
  const DirectoryFiles& board_;
  const std::string& directory_;
  CheckReport& report_;
  RecordView row_;
  std::unordered_map<std::string, std::int64_t> firstRow_;
  std::unordered_set<std::size_t> named_;
};

// The rows of a block read from the list, the first of them row `first` (from 0).
void CheckBlock(ListRows& rows, std::string_view block, std::int64_t first) {
  const std::size_t length = list_record::kLength;
  for (std::size_t at = 0; at + length <= block.size(); at += length)
    rows.Check(block.substr(at, length), first + static_cast<std::int64_t>(at / length) + 1);
}

// A list longer than one block, read a block of rows at a time by its name.
void CheckLongList(ListRows& rows, CheckReport& report) {
  InputFile list;
  if (!list.Open(rows.ListFile())) {
    report.Add(rows.ListFile(), "nicht lesbar");
    return;
  }
  const std::int64_t count = static_cast<std::int64_t>(list.length() / list_record::kLength);
  std::string block;
  for (std::int64_t first = 0; first < count; first += kRowsPerBlock) {
    const std::int64_t inBlock = std::min(kRowsPerBlock, count - first);
    if (!list.Read(block, static_cast<std::size_t>(inBlock) * list_record::kLength)) {
      report.Add(rows.ListFile(), "nicht lesbar ab " + LineText(first + 1));
      return;
    }
    CheckBlock(rows, block, first);
  }
}

// The whole list, in the memory of one block of rows however long it is. Gives the listing
// entries the rows name; false when it cannot be read. A list of one block, as nearly every
// list is, is read through the board's directory like its mail files.
bool CheckList(const DirectoryFiles& board, std::size_t index, const std::string& directory,
               std::unordered_set<std::size_t>& named, CheckReport& report) {
  ListRows rows(board, directory, report);
  const std::size_t blockBytes = static_cast<std::size_t>(kRowsPerBlock) * list_record::kLength;
  std::string block;
  std::uint64_t length = 0;
  if (!board.ReadStart(index, blockBytes, block, length)) return false;
  report.FileRead();
  if (length % list_record::kLength != 0)
    report.Add(rows.ListFile(), std::string("Länge "_cp) + std::to_string(length) +
                                    " Bytes ist keine ganze Zahl von Zeilen zu 128 Bytes");
  if (length <= block.size()) {
    CheckBlock(rows, block, 0);
  } else {
    block.clear();
    CheckLongList(rows, report);
  }
  named = rows.TakeNamed();
  return true;
}

// What stands at the list's name when it is no regular file, or nothing for a plain list. A
// link that leads to a regular file is read all the same, as the screen reads it.
std::string ListKindProblem(const DirectoryFiles& board, std::size_t index) {
  const FileType type = board.TypeOf(index);
  if (type == FileType::kRegular) return {};
  if (type != FileType::kSymbolicLink) return "ist " + KindName(type) + ", keine Datei";
  const FileType target = board.TargetTypeOf(index);
  if (target == FileType::kRegular) return "ist ein symbolischer Link";
  return "ist ein symbolischer Link auf " + KindName(target);
}

}  // namespace

void CheckBoardDirectory(const DirectoryFiles& board, const std::string& directory,
                         CheckReport& report) {
  report.BoardChecked();
  std::unordered_set<std::size_t> named;
  const std::optional<std::size_t> listIndex = board.Find(kListName);
  if (listIndex) {
    const std::string listFile = directory + "\\" + std::string(kListName);
    const std::string problem = ListKindProblem(board, *listIndex);
    if (!problem.empty()) report.Add(listFile, problem);
    if (board.TargetTypeOf(*listIndex) == FileType::kRegular &&
        !CheckList(board, *listIndex, directory, named, report))
      report.Add(listFile, "nicht lesbar");
  }

  const std::vector<std::string>& names = board.names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string file = directory + "\\" + names[i];
    if (IsReplacementTemporary(names[i])) {
      report.Add(file, "Zwischendatei einer abgebrochenen Ersetzung liegengeblieben");
      continue;
    }
    if (IsLockFileName(names[i])) {
      CheckLockFile(file, report);
      continue;
    }
    // Every spelling of the list's name is the list, not a mail.
    if (EqualNoCase(names[i], kListName) || named.contains(i) || board.IsDirectory(i)) continue;
    report.Add(file, listIndex ? "Maildatei steht in keiner Zeile der LIST.QDV"
                               : "Maildatei ohne LIST.QDV im Board");
  }
}

}  // namespace dk
