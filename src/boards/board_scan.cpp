#include "boards/board_scan.h"

namespace dk {

void BoardScan(App&) {}  // not built yet

}  // namespace dk
