#include "boards/trigger_file.h"

namespace dk {

void ReadTriggerFile(App&) {}  // not built yet
std::string ResolveInfoBoard(App&, std::string) {
  return "";
}  // not built yet
bool WriteTriggerFile(BrowserState&) {
  return false;
}  // not built yet

}  // namespace dk
