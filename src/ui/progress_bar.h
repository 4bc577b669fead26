// The progress display of the long loops (search, statistics, purge, sort): a bar of code
// page 437 character 178 from column 50 and the percentage from column 70 of one row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/console.h"
#include "ui/colour_roles.h"

namespace dk {

// `done` of `total` as a percentage in whole tenths, rounded down (0 without a total).
double ProgressPercent(std::int64_t done, std::int64_t total);

// The bar of `cells` characters in `bar`, then the percentage in the screens' number format
// and "%  " in `percentRole`. How many cells a percentage gives differs between the loops, so the
// caller works it out.
void DrawProgress(Console& console, int row, std::size_t cells, double percent, ColourRole bar,
                  ColourRole percentRole);

}  // namespace dk
