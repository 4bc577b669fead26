// DOS names on Windows are host names already: the separators, the drive letters and the
// case-free matching are the system's own. Only a drive letter with a DPKR_DRIVE_X variable
// set is mapped, as on POSIX hosts, and components are joined with "\".
#include "platform/dos_path.h"

#include <cstdlib>
#include <vector>

#include "platform/cp437.h"

namespace dk {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Where the name starts on the host: a mapped drive, a drive as it is, the root of the
// current drive, or "" for the current directory.
std::string StartOf(std::string_view& rest) {
  std::string start;
  if (rest.size() >= 2 && rest[1] == ':' && IsDriveLetter(rest[0])) {
    const std::string var = "DPKR_DRIVE_" + UpperAscii(rest.substr(0, 1));
    const char* mapped = std::getenv(var.c_str());
    const bool isMapped = mapped != nullptr && *mapped != '\0';
    start = isMapped ? std::string(mapped) : std::string(rest.substr(0, 2));
    rest.remove_prefix(2);
    // "C:name" is relative to drive C's current directory; a mapped drive has none.
    if (isMapped || (!rest.empty() && IsSeparator(rest[0]))) {
      while (!start.empty() && IsSeparator(start.back()) && start.size() > 1) start.pop_back();
      if (start.empty() || !IsSeparator(start.back())) start += '\\';
    }
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    start = "\\";
  }
  return start;
}

}  // namespace

std::string ToHostPath(std::string_view dosName) {
  std::string_view rest = dosName;
  std::string host = StartOf(rest);
  // "C:" alone keeps drive C's current directory: no separator after it.
  bool needSeparator = !host.empty() && !IsSeparator(host.back()) && host.back() != ':';
  std::string part;
  auto flush = [&] {
    if (part.empty()) return;
    if (needSeparator) host += '\\';
    host += Cp437ToUtf8(part);
    part.clear();
    needSeparator = true;
  };
  for (char c : rest) {
    if (IsSeparator(c)) {
      flush();
    } else {
      part += c;
    }
  }
  flush();
  return host.empty() ? "." : host;
}

std::string ExactHostPath(std::string_view dosName) {
  return ToHostPath(dosName);
}

}  // namespace dk
