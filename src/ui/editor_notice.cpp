#include "ui/editor_notice.h"

#include "platform/cp437.h"

namespace dk {

std::string_view EditorNotStartedText() {
  return "Der Editor ließ sich nicht starten (auch nicht über VISUAL oder EDITOR)."_cp;
}

}  // namespace dk
