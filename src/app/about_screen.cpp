#include "app/about_screen.h"

namespace dk {

void AboutScreen(App&) {}  // not built yet

}  // namespace dk
