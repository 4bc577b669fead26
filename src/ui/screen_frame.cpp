#include "ui/screen_frame.h"

#include <string>

namespace dk {

void DrawScreenFrame(Console& console) {
  console.SetColor(kGrey, kBlue);
  console.Clear();
  ClearWorkArea(console);
  console.SetColor(kGrey, kBlue);
  for (int row : {kUpperLineRow, kLowerLineRow}) {
    console.SetCursor(row, 1);
    console.Write(std::string(80, '\xC4'));
  }
}

void ClearWorkArea(Console& console, int fromRow) {
  for (int row = fromRow; row <= kWorkAreaBottom; ++row)
    console.WriteAt(row, 1, kGrey, kBlack, std::string(80, ' '));
}

void ShowPleaseWait(Console& console) {
  console.WriteAt(kStatusRow, 1, kLightCyan, kBlue, "bitte warten...");
}

}  // namespace dk
