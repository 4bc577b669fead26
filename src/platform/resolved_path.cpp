/*
 * Compares directories by where their names really lead. Both names pass through Resolved, which
 * follows links and gives none for a name that does not exist, so the comparisons after it can
 * work on path components alone.
 */
#include "platform/resolved_path.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/cp437.h"
#include "platform/dos_path.h"

namespace dk {

namespace {

namespace fs = std::filesystem;

// Host paths are UTF-8 on both systems.
std::optional<fs::path> Resolved(std::string_view dosName) {
  const std::string host = ToHostPath(dosName);
  std::error_code error;
  // The u8string makes the path read the bytes as UTF-8 on every system; a plain char string would
  // be read in the native narrow encoding, which on Windows need not be UTF-8.
  fs::path resolved = fs::canonical(fs::path(std::u8string(host.begin(), host.end())), error);
  if (error) return std::nullopt;
  return resolved;
}

}  // namespace

std::optional<std::string> PlaceBelowDirectory(std::string_view dosName, std::string_view dosRoot) {
  const std::optional<fs::path> name = Resolved(dosName);
  const std::optional<fs::path> root = Resolved(dosRoot);
  if (!name || !root || !IsBelowDirectory(dosName, dosRoot)) return std::nullopt;
  const fs::path inside = name->lexically_relative(*root);
  std::string place;
  // Joining the components one by one puts a backslash between them whatever the host's separator:
  // `/m/TEST/SUB` below `/m` gives "TEST\SUB".
  for (const fs::path& part : inside) {
    const std::u8string name = part.u8string();
    place += (place.empty() ? "" : "\\") + Utf8ToCp437(std::string(name.begin(), name.end()));
  }
  return place;
}

bool IsBelowDirectory(std::string_view dosName, std::string_view dosRoot) {
  const std::optional<fs::path> name = Resolved(dosName);
  const std::optional<fs::path> root = Resolved(dosRoot);
  std::error_code error;
  if (!name || !root || !fs::is_directory(*name, error)) return false;
  const fs::path inside = name->lexically_relative(*root);
  // The relative path is "." for the root itself, starts with ".." for a place outside it, and is
  // empty when the two have no common root, as with two Windows drives. Comparing the whole first
  // component keeps a directory named "..x" from counting as outside.
  return !inside.empty() && *inside.begin() != ".." && inside != ".";
}

bool IsSameDirectory(std::string_view dosA, std::string_view dosB) {
  const std::optional<fs::path> a = Resolved(dosA.empty() ? "." : dosA);
  const std::optional<fs::path> b = Resolved(dosB.empty() ? "." : dosB);
  std::error_code error;
  // Testing one side is enough, since equal resolved paths are the same directory.
  return a && b && fs::is_directory(*a, error) && *a == *b;
}

}  // namespace dk
