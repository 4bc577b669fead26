#include "mailops/purge_progress.h"

#include <cmath>
#include <string>

#include "ui/number_format.h"

namespace dk {

double PurgePercent(std::int64_t i, std::int64_t n) {
  if (n <= 0) return 0;
  return static_cast<double>(i * 1000 / n) / 10;
}

void ShowPurgeProgress(Console& console, std::int64_t i, std::int64_t n) {
  const double percent = PurgePercent(i, n);
  // Halves go to the even number, as the default rounding of the floating-point unit does.
  const auto blocks = static_cast<std::size_t>(std::nearbyint(percent / 5));
  console.WriteAt(3, 50, kLightRed, kBlack, std::string(blocks, '\xB2'));
  console.WriteAt(3, 70, kLightCyan, kBlue, FormatNumber(percent) + "%  ");
}

}  // namespace dk
