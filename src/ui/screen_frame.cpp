#include "ui/screen_frame.h"

#include <string>

namespace dk {

void DrawScreenFrame(Console& console) {
  console.SetColor(kGrey, kBlue);
  console.Clear();
  console.SetColor(kGrey, kBlack);
  for (int row = 5; row <= 19; ++row) {
    console.SetCursor(row, 1);
    console.Write(std::string(80, ' '));
  }
  console.SetColor(kGrey, kBlue);
  for (int row : {4, 20}) {
    console.SetCursor(row, 1);
    console.Write(std::string(80, '\xC4'));
  }
}

}  // namespace dk
