// Windows keeps no owner the replace must give back (see replace_rights.h).
#include "platform/replace_rights.h"

namespace dk {

void ForEachNotReplaceable(
    const ReplaceRightsScope&,
    const std::function<void(const std::string& dosName, const std::string& why)>&) {}

}  // namespace dk
