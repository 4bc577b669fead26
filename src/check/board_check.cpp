#include "check/board_check.h"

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
#include "platform/temporary_names.h"
#include "text/plain_name.h"

namespace dk {

namespace {

constexpr std::string_view kListName = "LIST.QDV";

std::string LineText(std::int64_t line) {
  return "Zeile " + std::to_string(line);
}

// The list's rows, each checked against the mail file it names. Gives the listing entries
// the rows name.
std::unordered_set<std::size_t> CheckListRows(const DirectoryFiles& board,
                                              const std::string& directory, const std::string& list,
                                              CheckReport& report) {
  const std::string listFile = directory + "\\" + std::string(kListName);
  const std::size_t length = list_record::kLength;
  if (list.size() % length != 0)
    report.Add(listFile, std::string("Länge "_cp) + std::to_string(list.size()) +
                             " Bytes ist keine ganze Zahl von Zeilen zu 128 Bytes");
  std::unordered_set<std::size_t> named;
  // The first row naming each mail file: a purge of one of two rows naming a file would
  // take the other's mail.
  std::unordered_map<std::string, std::int64_t> firstRow;
  RecordView row;
  const std::int64_t rows = static_cast<std::int64_t>(list.size() / length);
  for (std::int64_t i = 0; i < rows; ++i) {
    const std::string_view record = std::string_view(list).substr(i * length, length);
    const std::int64_t line = i + 1;
    if (record.substr(list_record::kTextLength) != "\r\n")
      report.Add(listFile, LineText(line) + " endet nicht mit CR LF");
    DecodeRecord(DatabaseKind::kUserMail, record, line, ListContext{}, {}, row);
    // The purge and the save take the mail's name so.
    const std::string name = row.fileNameText.substr(0, 7);
    if (!IsPlainName(name)) {
      report.Add(listFile, LineText(line) + " nennt keine Maildatei");
      continue;
    }
    const std::string mailFile = directory + "\\" + name;
    if (const auto [first, isFirst] = firstRow.emplace(UpperAscii(name), line); !isFirst) {
      report.Add(mailFile, LineText(first->second) + " und " + LineText(line) +
                               " der LIST.QDV nennen dieselbe Maildatei");
      continue;
    }
    const std::optional<std::size_t> index = board.Find(name);
    if (!index) {
      report.Add(mailFile, "Maildatei fehlt (" + LineText(line) + " der LIST.QDV)");
      continue;
    }
    named.insert(*index);
    // A name from a row is never followed as a link, and what is no file is never opened.
    const FileType type = board.TypeOf(*index);
    if (type != FileType::kRegular) {
      report.Add(mailFile, "ist " + KindName(type) + ", keine Maildatei (" + LineText(line) +
                               " der LIST.QDV)");
      continue;
    }
    CheckMailFile(board, *index, mailFile, row, line, report);
  }
  return named;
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
    std::string list;
    if (board.TargetTypeOf(*listIndex) == FileType::kRegular) {
      if (board.ReadWhole(*listIndex, list)) {
        report.FileRead();
        named = CheckListRows(board, directory, list, report);
      } else {
        report.Add(listFile, "nicht lesbar");
      }
    }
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
