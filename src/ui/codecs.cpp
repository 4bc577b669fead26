#include "ui/codecs.h"

namespace dk {

// not built yet
std::uint32_t BytesToNumber(std::string_view) {
  return 0;
}
std::string SecondsToDate(std::int64_t) {
  return "";
}
std::string SecondsToClock(std::int64_t) {
  return "";
}

}  // namespace dk
