#include "browser/detail_view.h"

#include "browser/list_detail_view.h"

namespace dk {

void DrawDetailView(BrowserState& state) {
  if (state.kind() >= kUserMail) DrawListDetailView(state);
}  // users, boxes and BIDs not built yet

void EditDetailField(BrowserState& state) {
  if (state.kind() >= kUserMail) EditListDetailField(state);
}

}  // namespace dk
