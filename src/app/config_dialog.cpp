#include "app/config_dialog.h"

namespace dk {

void ConfigDialog(App&) {}  // not built yet

}  // namespace dk
