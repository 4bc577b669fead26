#include "ui/progress_bar.h"

#include <string>

#include "text/number_format.h"

namespace dk {

double ProgressPercent(std::int64_t done, std::int64_t total) {
  if (total <= 0) return 0;
  return static_cast<double>(done * 1000 / total) / 10;
}

void DrawProgress(Console& console, int row, std::size_t cells, double percent,
                  std::uint8_t barBackground, std::uint8_t percentBackground) {
  console.WriteAt(row, 50, kLightRed, barBackground, std::string(cells, '\xB2'));
  console.WriteAt(row, 70, kLightCyan, percentBackground, FormatNumber(percent) + "%  ");
}

}  // namespace dk
