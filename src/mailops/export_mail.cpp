#include "mailops/export_mail.h"

namespace dk {

void ExportMail(BrowserState&) {}  // not built yet

}  // namespace dk
