/*
 * Splits the item text, draws the frame and runs a key loop that repaints the rows when the
 * highlighted item changes. `selection` serves as input, running highlight and result, so Esc is
 * turned into 0 only after the loop. What lay under the box is not saved: closing paints blanks in
 * the work area's colour over it.
 */
#include "ui/popup_menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text/text_helpers.h"
#include "ui/colour_roles.h"

namespace dk {

namespace {
constexpr int kMaxItems = 24;
constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0', kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4', kVertical = '\xB3';
}  // namespace

void PopupMenu(Console& console, int x, int y, std::string_view itemText, int& selection) {
  if (selection == 0) selection = 1;
  std::vector<std::string> items;
  std::size_t width = 0;
  std::string remaining(itemText), rest;
  while (!remaining.empty()) {
    SplitAtFirst(remaining, rest, '|');
    // Checked before the push, so 24 items pass and a 25th leaves here, ahead of any drawing.
    if (static_cast<int>(items.size()) == kMaxItems) {
      selection = -1;
      return;
    }
    items.push_back(remaining);
    width = std::max(width, remaining.size());
    remaining = rest;
  }
  const int n = static_cast<int>(items.size());

  SetColour(console, ColourRole::kMenuFrame);
  console.SetCursor(y, x);
  console.Write(kTopLeft + std::string(width, kHorizontal) + kTopRight);
  console.SetCursor(y + n + 1, x);
  console.Write(kBottomLeft + std::string(width, kHorizontal) + kBottomRight);
  for (int i = 1; i <= n; ++i) {
    console.SetCursor(y + i, x);
    console.Write(kVertical + std::string(width, ' ') + kVertical);
  }

  // No item has number 0, so the first pass paints the rows whatever the selection is.
  int drawn = 0;
  Key key;
  bool firstPass = true;
  do {
    key = console.ReadKey(!firstPass);
    firstPass = false;
    if (key.IsScan(kScanUp)) --selection;
    if (key.IsScan(kScanDown)) ++selection;
    // Wraps at both ends: with 3 items, Up on 1 gives 0 and then 3, Down on 3 gives 4 and then 1.
    if (selection < 1) selection = n;
    if (selection > n) selection = 1;
    if (selection != drawn) {
      for (int i = 1; i <= n; ++i) {
        std::string row = items[i - 1];
        row.resize(width, ' ');
        if (i == selection) {
          SetColour(console, ColourRole::kMenuHighlight);
        } else {
          SetColour(console, ColourRole::kMenu);
        }
        console.SetCursor(y + i, x + 1);
        console.Write(row);
      }
      drawn = selection;
    }
  } while (!key.Is(kEnter) && !key.Is(kEsc));

  if (key.Is(kEsc)) selection = 0;
  SetColour(console, ColourRole::kWorkArea);
  for (int row = y; row <= y + n + 1; ++row) {
    console.SetCursor(row, x);
    console.Write(std::string(width + 2, ' '));
  }
}

}  // namespace dk
