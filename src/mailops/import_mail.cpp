#include "mailops/import_mail.h"

namespace dk {

std::optional<Next> ImportMail(BrowserState&) {
  return std::nullopt;
}  // not built yet

}  // namespace dk
