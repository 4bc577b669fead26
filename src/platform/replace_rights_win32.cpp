// Windows keeps no owner the replace must give back (see replace_rights.h).
#include "platform/replace_rights.h"

namespace dk {

std::string WhyNotReplaceable(std::string_view) {
  return "";
}

void ForEachNotReplaceable(
    const std::vector<std::string>&,
    const std::function<void(const std::string& dosName, const std::string& why)>&) {}

}  // namespace dk
