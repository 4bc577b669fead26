/*
 * Paints the fixed parts of the screen by writing rows of 80 characters over what was there.
 */
#include "ui/screen_frame.h"

#include <string>

#include "ui/colour_roles.h"

namespace dk {

void DrawScreenFrame(Console& console) {
  SetColour(console, ColourRole::kFrame);
  console.Clear();
  ClearWorkArea(console);
  // ClearWorkArea paints in the work area's colour, so the frame colour is set again for the
  // lines.
  SetColour(console, ColourRole::kFrame);
  for (int row : {kUpperLineRow, kLowerLineRow}) {
    console.SetCursor(row, 1);
    console.Write(std::string(80, '\xC4'));
  }
}

void ClearWorkArea(Console& console, int fromRow) {
  for (int row = fromRow; row <= kWorkAreaBottom; ++row)
    WriteAt(console, row, 1, ColourRole::kWorkArea, std::string(80, ' '));
}

void ShowPleaseWait(Console& console) {
  WriteAt(console, kStatusRow, 1, ColourRole::kStatus, "bitte warten...");
}

}  // namespace dk
