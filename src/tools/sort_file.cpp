#include "tools/sort_file.h"

namespace dk {

void SortSystemFile(App&) {}  // not built yet

}  // namespace dk
