// The board whose mail list the browser shows, and the files that belong to it.
#pragma once

#include <string>
#include <string_view>

#include "core/run_records.h"

namespace dk {

// The board directory followed by "\" and the name.
std::string BoardFile(const BoardLevel& board, std::string_view name);

}  // namespace dk
