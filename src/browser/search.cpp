#include "browser/search.h"

namespace dk {

void RunSearch(BrowserState&, int) {}  // not built yet
void GotoLine(BrowserState&) {}        // not built yet
int FindNoCase(std::string_view, std::string_view) {
  return 0;
}  // not built yet

}  // namespace dk
