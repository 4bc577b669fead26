// The 80 x 25 text screen of cells the whole program draws into. It is the truth of what
// the sysop sees: the terminal shows it, the tests read it back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dk {

// The 16 colours of the text palette, in DOS order.
enum Color : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

struct Cell {
  std::uint8_t ch = ' ';  // code page 437
  std::uint8_t fg = kGrey;
  std::uint8_t bg = kBlack;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  Screen();

  // Fills the whole screen with blanks in the current colour; the cursor goes home.
  void Clear();
  // Row and column count from 1.
  void SetCursor(int row, int col);
  void SetColor(std::uint8_t fg, std::uint8_t bg);
  // Writes code page 437 text at the cursor in the current colour. Past column 80 the text
  // wraps to the next row; past row 25 the screen scrolls up.
  void Write(std::string_view text);
  // Write, then move to column 1 of the next row.
  void WriteLine(std::string_view text);

  int row() const { return row_; }
  int col() const { return col_; }
  std::uint8_t fg() const { return fg_; }
  std::uint8_t bg() const { return bg_; }

  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
  // The 80 characters of a row.
  std::string RowText(int row) const;
  // Characters of a row from col, count long.
  std::string Text(int row, int col, int count) const;

  // Rises on every change; a renderer compares it to know whether anything is new.
  std::uint64_t version() const { return version_; }

 private:
  static int Index(int row, int col) { return (row - 1) * kCols + (col - 1); }
  void NewLine();
  void ScrollUp();

  std::array<Cell, kRows * kCols> cells_;
  int row_ = 1;
  int col_ = 1;
  std::uint8_t fg_ = kGrey;
  std::uint8_t bg_ = kBlack;
  std::uint64_t version_ = 0;
};

}  // namespace dk
