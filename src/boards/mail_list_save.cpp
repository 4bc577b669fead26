#include "boards/mail_list_save.h"

namespace dk {

bool SaveMailList(BrowserState&) {
  return false;
}  // not built yet

}  // namespace dk
