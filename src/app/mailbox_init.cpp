#include "app/mailbox_init.h"

namespace dk {

bool ReadMailboxInit(const ToolConfig&, MailboxInit& init) {  // not built yet
  init.systemFilesMissing = true;
  return false;
}

}  // namespace dk
