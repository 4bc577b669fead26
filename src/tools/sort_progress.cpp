/*
 * Turns the countdown of a record sort into a bar and a percent: positions fall from the record
 * count, so the work done is the count minus the position.
 */
#include "tools/sort_progress.h"

#include <cmath>
#include <string>

#include "ui/colour_roles.h"
#include "ui/progress_bar.h"

namespace dk {

namespace {

constexpr int kTrackColumn = 50;

void ShowProgress(Console& console, std::uint64_t position, std::uint64_t records) {
  const double percent = ProgressPercent(static_cast<std::int64_t>(records - position),
                                         static_cast<std::int64_t>(records));
  // One cell stands for 5 percent, so 100 percent fills the 20 cells of the track and 52 percent
  // gives lround(10.4) = 10.
  DrawProgress(console, kSortWaitRow, static_cast<std::size_t>(std::lround(percent / 5)), percent,
               ColourRole::kSortBar, ColourRole::kSortPercent);
}

}  // namespace

void DrawProgressTrack(Console& console) {
  WriteAt(console, kSortWaitRow, kTrackColumn, ColourRole::kSortTrack, std::string(20, ' '));
}

bool BeforePlacing(Console& console, std::uint64_t position, std::uint64_t records) {
  if (position % 10 == 0) ShowProgress(console, position, records);
  return !console.PollKey().Is(kEsc);
}

}  // namespace dk
