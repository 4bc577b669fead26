#include "boards/user_statistics.h"

namespace dk {

void UserStatistics(BrowserState&) {}  // not built yet

}  // namespace dk
