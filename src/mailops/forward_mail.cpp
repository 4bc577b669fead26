#include "mailops/forward_mail.h"

namespace dk {

void ForwardMail(BrowserState&) {}  // not built yet

}  // namespace dk
