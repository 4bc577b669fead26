#include "browser/list_detail_view.h"

namespace dk {

void DrawListDetailView(BrowserState&) {}   // not built yet
void EditListDetailField(BrowserState&) {}  // not built yet

}  // namespace dk
