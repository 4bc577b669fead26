#include "tools/append_file.h"

namespace dk {

void AppendSystemFile(App&) {}  // not built yet

}  // namespace dk
