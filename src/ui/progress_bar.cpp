/*
 * Works out a percentage and draws it beside its bar, keeping no state between calls.
 */
#include "ui/progress_bar.h"

#include <string>

#include "text/number_format.h"

namespace dk {

double ProgressPercent(std::int64_t done, std::int64_t total) {
  if (total <= 0) return 0;
  // The integer division drops the remainder: 1 of 3 gives 333, then 33.3.
  return static_cast<double>(done * 1000 / total) / 10;
}

void DrawProgress(Console& console, int row, std::size_t cells, double percent, ColourRole bar,
                  ColourRole percentRole) {
  WriteAt(console, row, 50, bar, std::string(cells, '\xB2'));
  WriteAt(console, row, 70, percentRole, FormatNumber(percent) + "%  ");
}

}  // namespace dk
