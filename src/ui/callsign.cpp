#include "ui/callsign.h"

#include "platform/dos_path.h"

namespace dk {

int ClassifyCallsign(std::string& text) {
  text = UpperAscii(text);
  return 0;
}  // not built yet

}  // namespace dk
