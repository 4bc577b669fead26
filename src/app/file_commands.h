// `depotkeeper sort FILE SIZE` and `depotkeeper append TARGET SOURCE`: main-menu items 10
// and 9 without the screen, the same code and messages.
#pragma once

#include <string>
#include <vector>

#include "platform/text_output.h"

namespace dk {

// 0 when sorted, 1 when the sort failed ("Datei nicht gefunden."), 2 for a size the
// dialog refuses (negative, a fraction).
int RunSortCommand(const std::vector<std::string>& operands, TextOutput& err);

// 0 when appended, 1 when not (the message says why).
int RunAppendCommand(const std::vector<std::string>& operands, TextOutput& out, TextOutput& err);

}  // namespace dk
