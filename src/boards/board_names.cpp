#include "boards/board_names.h"

#include <string_view>

#include "text/callsign.h"
#include "text/number_format.h"
#include "text/text_helpers.h"

namespace dk {

bool IsBoardName(const std::string& name) {
  if (name.empty() || name.compare(0, 2, "00") == 0) return false;
  // A digit 1 to 9 in front always reads as a number: the many mail files go quickly.
  if (name[0] >= '1' && name[0] <= '9') return false;
  return NumericValue(std::string_view(name).substr(0, 2)) == 0;
}

bool IsTriggerName(const std::string& name) {
  if (name.size() <= 5 || name[1] != '_') return false;
  std::string call = name;
  std::string after;
  SplitAtFirst(call, after, '_');
  return ClassifyCallsign(after) > 0;
}

}  // namespace dk
