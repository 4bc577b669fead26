/*
 * Keeps the cell grid, cursor and current colour that all drawing goes through. Changes to cells
 * raise `version_`; moving the cursor or setting a colour alone does not.
 */
#include "platform/screen.h"

#include <algorithm>

namespace dk {

Screen::Screen() {
  cells_.fill(Cell{});
}

void Screen::Clear() {
  cells_.fill(Cell{' ', fg_, bg_});
  row_ = col_ = 1;
  ++version_;
}

void Screen::SetCursor(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
}

void Screen::SetColor(std::uint8_t fg, std::uint8_t bg) {
  fg_ = fg & 15;
  bg_ = bg & 15;
}

void Screen::Write(std::string_view text) {
  for (char c : text) {
    // The wrap waits for the next character: after column 80 `col_` stands at 81, so WriteLine
    // with exactly 80 characters from column 1 moves down one row, not two.
    if (col_ > kCols) NewLine();
    cells_[Index(row_, col_)] = Cell{static_cast<std::uint8_t>(c), fg_, bg_};
    ++col_;
  }
  if (!text.empty()) ++version_;
}

void Screen::WriteLine(std::string_view text) {
  Write(text);
  NewLine();
}

void Screen::NewLine() {
  col_ = 1;
  if (row_ == kRows) {
    ScrollUp();
  } else {
    ++row_;
  }
}

void Screen::ScrollUp() {
  // The ranges overlap, which std::copy allows here because the destination begins before the
  // source.
  std::copy(cells_.begin() + kCols, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kCols, cells_.end(), Cell{' ', fg_, bg_});
  ++version_;
}

std::string Screen::RowText(int row) const {
  return Text(row, 1, kCols);
}

std::string Screen::Text(int row, int col, int count) const {
  std::string out;
  // The count is cut off at column 80, so the result may be shorter than asked for.
  for (int c = col; c < col + count && c <= kCols; ++c) out += static_cast<char>(At(row, c).ch);
  return out;
}

}  // namespace dk
