/*
 * Turns a local time into a manifest's time line and back.
 */
#include "db/manifest_time.h"

#include <cstdio>

namespace dk {

std::string ManifestTimeLine(const LocalTime& when) {
  char line[64];
  std::snprintf(line, sizeof line, "time %04d-%02d-%02d %02d:%02d:%02d\n", when.year, when.month,
                when.day, when.hour, when.minute, when.second);
  // The line end is part of the result.
  return line;
}

bool ParseManifestTimeLine(std::string_view line, LocalTime& when) {
  // sscanf needs a terminating NUL, which a string_view does not promise.
  const std::string text(line);
  return std::sscanf(text.c_str(), "time %d-%d-%d %d:%d:%d", &when.year, &when.month, &when.day,
                     &when.hour, &when.minute, &when.second) == 6;
}

}  // namespace dk
