#include "browser/browser.h"

namespace dk {

Next OpenAndBrowse(App&) {
  return Next::MainScreen;
}  // not built yet

}  // namespace dk
