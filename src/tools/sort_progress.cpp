#include "tools/sort_progress.h"

#include <cmath>
#include <string>

#include "ui/number_format.h"

namespace dk {

namespace {

constexpr int kRow = 23;
constexpr int kTrackColumn = 50;
constexpr int kPercentColumn = 70;
constexpr char kBarCell = '\xB2';

void ShowProgress(Console& console, std::uint64_t position, std::uint64_t records) {
  // Whole tenths of a percent, so the display moves in steps of 0.1.
  const std::uint64_t tenths = (records - position) * 1000 / records;
  const double percent = static_cast<double>(tenths) / 10;
  const auto cells = static_cast<std::size_t>(std::lround(percent / 5));
  console.WriteAt(kRow, kTrackColumn, kLightRed, kBlue, std::string(cells, kBarCell));
  console.WriteAt(kRow, kPercentColumn, kLightCyan, kBlack, FormatNumber(percent) + "%  ");
}

}  // namespace

void DrawProgressTrack(Console& console) {
  console.WriteAt(kRow, kTrackColumn, kLightRed, kBlue, std::string(20, ' '));
}

bool BeforePlacing(Console& console, std::uint64_t position, std::uint64_t records) {
  if (position % 10 == 0) ShowProgress(console, position, records);
  return !console.PollKey().Is(kEsc);
}

}  // namespace dk
