#include "boards/save_database.h"

namespace dk {

bool SaveDatabase(BrowserState&) {
  return false;
}  // not built yet
void CloseBrowser(BrowserState& state) {
  state.db.Close();
}  // not built yet

}  // namespace dk
