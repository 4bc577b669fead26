// A board of mails in the browser for the export, which writes into the current directory
// (the fixture's temporary directory): mail files laid out as the mailbox writes them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "mailops/board_fixture.h"

namespace dk::testing {

// A header block as the mailbox writes it, ended by an empty line.
inline const std::string kHeader =
    "TEST < DL1ABC @DB0XYZ $6CLDL1ABCA30 #0   %!#!!! =!!! |P!!!!!!!!!!!!!!! \r\n"
    "....\r\n"
    "Titel\r\n"
    "R:261221/1200z @:DB0XYZ [Box]\r\n"
    "\r\n";

inline std::string BinMail(std::string_view name, std::string_view data) {
  std::string record = "#BIN#" + std::to_string(data.size()) + "#" + std::string(name) + "\n";
  record.resize(80, '\0');
  return kHeader + record + std::string(data);
}

inline ListLine Mail(std::string file, std::string title, std::uint32_t size = 3) {
  return ListLine{.fileName = file, .size = SizeChars(size), .title = title};
}

struct ExportFixture : BoardFixture {
  // A board of the given mails; the cursor on record n.
  void Show(const std::vector<ListLine>& mails, std::int64_t current = 1) {
    std::vector<std::string> lines;
    for (const ListLine& m : mails) lines.push_back(m.Bytes());
    ShowBoard(lines);
    Select(current);
  }
  int OutputCount() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      n += e.is_regular_file() ? 1 : 0;
    return n;
  }
};

// The current directory as the footer names it.
inline std::string Here() {
  return std::filesystem::current_path().string();
}

}  // namespace dk::testing
