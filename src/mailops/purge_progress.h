// The progress of a purge on row 3: a bar of one block per 5 percent and the percentage.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace dk {

void ShowPurgeProgress(Console& console, std::int64_t i, std::int64_t n);

}  // namespace dk
