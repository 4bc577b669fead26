#include "check/board_check.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "check/mail_file_check.h"
#include "db/record_layout.h"
#include "db/record_view.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/temporary_names.h"
#include "ui/plain_name.h"

namespace dk {

namespace {

constexpr std::string_view kListName = "LIST.QDV";

// The names of a directory as the tool matches file names: without regard to case.
using NameSet = std::unordered_set<std::string>;

// The list's rows, each checked against the mail file it names. Gives the names the rows
// use, upper-cased.
NameSet CheckListRows(const std::string& directory, const std::string& list, const NameSet& present,
                      CheckReport& report) {
  const std::string listFile = directory + "\\" + std::string(kListName);
  const std::size_t length = list_record::kLength;
  if (list.size() % length != 0)
    report.Add(listFile, std::string("Länge "_cp) + std::to_string(list.size()) +
                             " Bytes ist keine ganze Zahl von Zeilen zu 128 Bytes");
  NameSet named;
  RecordView row;
  const std::int64_t rows = static_cast<std::int64_t>(list.size() / length);
  for (std::int64_t i = 0; i < rows; ++i) {
    const std::string_view record = std::string_view(list).substr(i * length, length);
    const std::int64_t line = i + 1;
    if (record.substr(list_record::kTextLength) != "\r\n")
      report.Add(listFile, "Zeile " + std::to_string(line) + " endet nicht mit CR LF");
    DecodeRecord(kUserMail, record, line, ListContext{}, {}, row);
    // The purge and the save take the mail's name so.
    const std::string name = row.fileNameText.substr(0, 7);
    if (!IsPlainName(name)) {
      report.Add(listFile, "Zeile " + std::to_string(line) + " nennt keine Maildatei");
      continue;
    }
    const std::string key = UpperAscii(name);
    named.insert(key);
    const std::string mailFile = directory + "\\" + name;
    if (!present.contains(key)) {
      report.Add(mailFile, "Maildatei fehlt (Zeile " + std::to_string(line) + " der LIST.QDV)");
      continue;
    }
    CheckMailFile(mailFile, row, line, report);
  }
  return named;
}

}  // namespace

void CheckBoardDirectory(const std::string& directory, CheckReport& report) {
  std::vector<std::string> names;
  if (!ListDirectory(directory, names)) {
    report.Add(directory, "Verzeichnis nicht lesbar");
    return;
  }
  report.BoardChecked();
  NameSet present;
  bool hasList = false;
  for (const std::string& name : names) {
    if (EqualNoCase(name, kListName)) hasList = true;
    present.insert(UpperAscii(name));
  }

  NameSet named;
  if (hasList) {
    const std::string listFile = directory + "\\" + std::string(kListName);
    std::string list;
    if (ReadWholeFile(listFile, list)) {
      report.FileRead();
      named = CheckListRows(directory, list, present, report);
    } else {
      report.Add(listFile, "nicht lesbar");
    }
  }

  for (const std::string& name : names) {
    const std::string file = directory + "\\" + name;
    if (IsReplacementTemporary(name)) {
      report.Add(file, "Zwischendatei einer abgebrochenen Ersetzung liegengeblieben");
      continue;
    }
    if (EqualNoCase(name, kListName) || named.contains(UpperAscii(name))) continue;
    if (IsDirectory(file)) continue;
    report.Add(file, hasList ? "Maildatei steht in keiner Zeile der LIST.QDV"
                             : "Maildatei ohne LIST.QDV im Board");
  }
}

}  // namespace dk
