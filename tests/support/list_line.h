// One line of a board's LIST.QDV for the tests, written out field by field at its offsets
// (126 characters and CR LF), so that no list a test starts from comes from the code it tests.
#pragma once

#include <cstdint>
#include <string>

#include "support/record_bytes.h"

namespace dk::testing {

// The three size characters of a mail of `bytes` bytes: each base-128 digit plus 33.
inline std::string SizeChars(std::uint32_t bytes) {
  return {static_cast<char>(33 + bytes / 16384), static_cast<char>(33 + bytes / 128 % 128),
          static_cast<char>(33 + bytes % 128)};
}

struct ListLine {
  std::string fileName = "1000001";
  char afterName = '<';
  std::string from = "DL1ABC";
  char state = '>';
  std::string to = "DL2XYZ";
  char rMark = ' ';
  std::string tilde = "~";
  std::string atBbs = "DB0XYZ";
  std::string bid = "1000001DB0XY";
  std::string afterHash = " 31";
  std::string afterPercent = "!#";
  std::string size = SizeChars(100);
  char mailType = 'P';
  std::string flags = "!!!!!!!!!!!!!!!";
  std::string title = "Hallo";

  std::string Bytes() const {
    std::string r;
    Place(r, 0, Padded(fileName, 7, ' '));
    Place(r, 7, std::string(1, afterName));
    Place(r, 8, Padded(from, 6, ' '));
    Place(r, 14, std::string(1, state));
    Place(r, 15, Padded(to, 7, ' '));
    Place(r, 22, std::string(1, rMark));
    Place(r, 23, Padded(tilde, 7, ' '));
    Place(r, 30, "@");
    Place(r, 31, Padded(atBbs, 6, ' '));
    Place(r, 37, "$");
    Place(r, 38, Padded(bid, 12, ' '));
    Place(r, 50, "#");
    Place(r, 51, Padded(afterHash, 3, ' '));
    Place(r, 54, "%");
    Place(r, 55, Padded(afterPercent, 2, ' '));
    Place(r, 57, Padded(size, 3, ' '));
    Place(r, 60, "|");
    Place(r, 61, std::string(1, mailType));
    Place(r, 62, Padded(flags, 15, ' '));
    Place(r, 77, "-");
    Place(r, 78, Padded(title, 48, ' '));
    Place(r, 126, "\r\n");
    return r;
  }
};

}  // namespace dk::testing
