#include "mailops/purge_board.h"

namespace dk {

Next PurgeBoard(BrowserState&) {
  return Next::RunMenuChoice;
}  // not built yet

}  // namespace dk
