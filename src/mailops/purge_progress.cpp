#include "mailops/purge_progress.h"

#include <cmath>
#include <string>

#include "ui/progress_bar.h"
#include "ui/screen_frame.h"

namespace dk {

void ShowPurgeProgress(Console& console, std::int64_t i, std::int64_t n) {
  const double percent = ProgressPercent(i, n);
  // Halves go to the even number, as the default rounding of the floating-point unit does.
  const auto blocks = static_cast<std::size_t>(std::nearbyint(percent / 5));
  DrawProgress(console, kStatusRow, blocks, percent, ColourRole::kProgressBar,
               ColourRole::kProgressPercent);
}

}  // namespace dk
