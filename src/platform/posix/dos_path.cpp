#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/posix/dos_path.h"

namespace dk {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The spelling of `name` inside the host directory `dir`, matched without regard to case.
std::optional<std::string> MatchInDirectory(const std::string& dir, const std::string& name) {
  std::string joined = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
  if (Exists(joined)) return name;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = ::readdir(d)) {
    std::string entry = e->d_name;
    if (EqualNoCase(entry, name) && (!best || entry < *best)) best = entry;
  }
  ::closedir(d);
  return best;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace

namespace {

// A DOS name taken apart: where it starts on the host, and its components in UTF-8.
struct NameParts {
  std::string start;
  std::vector<std::string> components;
};

NameParts TakeApart(std::string_view dosName) {
  NameParts out;
  std::string_view rest = dosName;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    std::string var = std::string("DPKR_DRIVE_") + UpperAscii(rest.substr(0, 1));
    const char* mapped = std::getenv(var.c_str());
    out.start = (mapped && *mapped) ? mapped : "/";
    rest.remove_prefix(2);
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    out.start = "/";
  }
  std::string part;
  for (char c : rest) {
    if (IsSeparator(c)) {
      if (!part.empty()) out.components.push_back(Cp437ToUtf8(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) out.components.push_back(Cp437ToUtf8(part));
  return out;
}

}  // namespace

std::string ExactHostPath(std::string_view dosName) {
  const NameParts name = TakeApart(dosName);
  std::string host = name.start;
  for (const std::string& part : name.components) host = Join(host, part);
  return host.empty() ? "." : host;
}

namespace {

// The host path of the parts, each existing component matched without regard to case.
std::string MatchParts(const NameParts& parts) {
  std::string host = parts.start;
  bool matching = true;  // once a component is missing, nothing below it can exist
  for (std::string name : parts.components) {
    if (name != "." && name != ".." && matching) {
      if (auto found = MatchInDirectory(host, name)) {
        name = *found;
      } else {
        matching = false;
      }
    }
    host = Join(host, name);
  }
  if (host.empty()) host = ".";
  return host;
}

}  // namespace

std::string ToHostPath(std::string_view dosName) {
  const NameParts parts = TakeApart(dosName);
  // When the name exists exactly as spelled, every component matches as it stands: one
  // look-up instead of one per component.
  if (!parts.components.empty()) {
    std::string exact = ExactHostPath(dosName);
    if (Exists(exact)) return exact;
  }
  return MatchParts(parts);
}

std::string AbsoluteHostPath(std::string_view dosName) {
  std::string host = ToHostPath(dosName);
  if (!host.empty() && host[0] == '/') return host;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return host;
  return std::string(cwd) + "/" + host;
}

std::string MatchHostPath(std::string_view hostPath) {
  NameParts parts;
  if (hostPath.starts_with('/')) parts.start = "/";
  std::string part;
  for (char c : hostPath) {
    if (c == '/') {
      if (!part.empty()) parts.components.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.components.push_back(part);
  return MatchParts(parts);
}

}  // namespace dk
