#include "ui/editor_notice.h"

#include <cstdio>

#include "platform/cp437.h"

namespace dk {

std::string_view EditorNotStartedText() {
  return "Der Editor ließ sich nicht starten (auch nicht über VISUAL oder EDITOR)."_cp;
}

std::string EditorNotice(const ProgramEnd& end) {
  if (!end.started) return std::string(EditorNotStartedText());
  if (end.status == 0) return "";
  // Windows gives the code of a crash (0xC0000135: a DLL missing) as the status, best read
  // in hexadecimal.
  char status[16];
  if (end.status < 0 || end.status > 255)
    std::snprintf(status, sizeof status, "0x%08X", static_cast<unsigned>(end.status));
  else
    std::snprintf(status, sizeof status, "%d", end.status);
  return "Der Editor endete mit Fehlerstatus " + std::string(status) + ".";
}

}  // namespace dk
